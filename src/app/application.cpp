#include "app/application.h"

#include <glibmm/exceptionhandler.h>
#include <gtkmm/main.h>
#include <gtkmm/overlay.h>

#include "app/app_services.h"
#include "data/storage/app_paths.h"
#include "app/app_shell.h"
#include "app/auto_backup_services.h"
#include "app/close_guard.h"
#include "app/database_gate.h"
#include "app/font_registration.h"
#include "app/german_locale.h"
#include "app/opened_files.h"
#include "app/screens.h"
#include "app/update_services.h"
#include "app/services/service_container.h"
#include "app/shortcuts/app_shortcuts.h"
#include "app/app_texts.h"
#include "app/theme.h"
#include "app/views/toaster.h"
#include "data/install_paths.h"
#include "data/storage/preferences.h"

namespace vidaroradi::app {

namespace {

class RootApplication : public Application {
 public:
  RootApplication(std::shared_ptr<PlatformServices> platform,
                  std::shared_ptr<FontRegistration> fonts)
      : platform_(std::move(platform)),
        fonts_(fonts ? std::move(fonts) : startFontRegistration()) {
    const auto assets = data::assetsDirectory();
    addIconDirectory(data::iconsDirectoryFor(assets));
    try {
      loadTheme(assets / "theme.css");
    } catch (const std::exception&) {
      // Without its theme the program still works; it only looks plain.
    }

    // A broken preferences file gives the defaults (and is kept aside): start-up goes on.
    container_.supply(services::preferences, data::Preferences::load(data::AppPaths::fromEnvironment().root));
    container_.supply(services::platform, platform_);
    screens_ = programScreens();
    container_.supply(services::routeTable, std::shared_ptr<const RouteTable>(
                                                std::make_shared<RouteTable>(
                                                    screens_.routes(container_))));

    // Created now so that its automatic check is scheduled without any screen open.
    updateStatus_ = container_.listen<data::UpdateStatus>(services::updateController,
                                                          [](const data::UpdateStatus&) {});

    // Automatic backups run without any screen open; their first failure of a run is a toast.
    autoBackupStatus_ = container_.listen<AutoBackupStatus>(services::autoBackup,
                                                            [](const AutoBackupStatus&) {});
    container_.notifier(services::autoBackup).onFirstFailure = [this](const std::string& text) {
      toaster_.show(text, true);
    };
    closeGuard_ = std::make_unique<CloseGuard>(root_, container_);

    root_.get_style_context()->add_class("app-root");
    shortcuts_ = std::make_unique<AppShortcuts>(root_, container_);
    paintCssBackground(root_);
    gate_ = std::make_unique<DatabaseGate>(
        container_,
        [this] {
          fonts_->finish();
          auto shell = std::make_unique<AppShell>(container_, createClassAction());
          shortcuts_->offerShellActions(*shell, createClassAction());
          return shell;
        },
        [this] {
          fonts_->finish();
          return screens_.unlockScreen(container_);
        },
        screens_.databaseErrorScreen ? DatabaseGate::MakeError([this](std::exception_ptr error) {
          fonts_->finish();
          return screens_.databaseErrorScreen(container_, std::move(error));
        })
                                     : DatabaseGate::MakeError());
    root_.add(*gate_);
    root_.add_overlay(toaster_);
    toaster_.attachTo(root_);
    root_.show_all();
    openedFiles_ = std::make_unique<OpenedFiles>(root_, container_, screens_.importBackupFile);

    // An exception escaping a signal handler becomes a visible error, not a crash.
    exceptionHandler_ = Glib::add_exception_handler([this] {
      try {
        throw;
      } catch (const std::exception& e) {
        toaster_.show(appTexts().errorMessage(e.what()), true);
      } catch (...) {
        toaster_.show(appTexts().errorMessage("Unknown error"), true);
      }
    });
  }

  ~RootApplication() override {
    exceptionHandler_.disconnect();
    openedFiles_.reset();
    // The pages go before the services they listen to.
    if (gate_) root_.remove();
    gate_.reset();
    shortcuts_.reset();
    closeGuard_.reset();
    autoBackupStatus_.reset();
    updateStatus_.reset();
    container_.dispose();
  }

  Gtk::Widget& rootWidget() override { return root_; }
  ServiceContainer& services() override { return container_; }
  PlatformServices& platform() override { return *platform_; }
  Toaster& toaster() override { return toaster_; }
  void whenFirstContentShown(std::function<void()> done) override {
    gate_->whenSettled(std::move(done));
  }
  void openFiles(const std::vector<std::string>& paths) override { openedFiles_->open(paths); }

 private:
  std::shared_ptr<PlatformServices> platform_;
  // The screens the gate makes wait for it before their first text.
  std::shared_ptr<FontRegistration> fonts_;
  ServiceContainer container_;
  Gtk::Overlay root_;
  Toaster toaster_;
  std::function<Task<void>(Gtk::Widget&)> createClassAction() {
    return [this](Gtk::Widget& view) {
      return screens_.createClass ? screens_.createClass(view, container_) : readyTask();
    };
  }

  Screens screens_;
  std::unique_ptr<AppShortcuts> shortcuts_;
  std::unique_ptr<DatabaseGate> gate_;
  Subscription updateStatus_;
  Subscription autoBackupStatus_;
  std::unique_ptr<CloseGuard> closeGuard_;
  std::unique_ptr<OpenedFiles> openedFiles_;
  sigc::connection exceptionHandler_;
};

}  // namespace

std::unique_ptr<Application> Application::create(std::shared_ptr<PlatformServices> platform,
                                                 std::shared_ptr<FontRegistration> fonts) {
  // The runner drives GTK through its C API; gtkmm's wrappers need their own set-up once.
  Gtk::Main::init_gtkmm_internals();
  // Before the first widget: GTK reads month names and its first weekday when a calendar
  // is first made.
  useGermanForToolkitTexts();
  return std::make_unique<RootApplication>(std::move(platform), std::move(fonts));
}

}  // namespace vidaroradi::app
