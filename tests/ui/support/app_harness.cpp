#include "ui/support/app_harness.h"

#include <glib.h>

#include <stdexcept>

#include "data/storage/app_paths.h"
#include "app/data_services.h"
#include "app/embedding_internal.h"
#include "view_host.h"
#include "ui/support/gtk_session.h"
#include "ui/support/wait.h"

namespace vidaroradi::testing::ui {

AppHarness::AppHarness(const std::function<void(const std::filesystem::path&)>& prepare) {
  start(home_.path(), prepare);
}

AppHarness::AppHarness(std::filesystem::path xdgDataHome,
                       const std::function<void(const std::filesystem::path&)>& prepare) {
  start(xdgDataHome, prepare);
}

void AppHarness::start(const std::filesystem::path& xdgDataHome,
                       const std::function<void(const std::filesystem::path&)>& prepare) {
  g_setenv("XDG_DATA_HOME", xdgDataHome.c_str(), TRUE);
  std::filesystem::create_directories(dataDir());
  if (prepare) prepare(dataDir());
  ensureGtk();

  // Hosted as the program hosts it: the project made before the window, the view in the
  // hidden window on the runner's black view, shown on the first frame.
  VidaroradiProject* project = vidaroradi_project_new();
  window_ = std::make_unique<Gtk::Window>();
  window_->set_title("Vidaroradi");
  window_->set_default_size(1280, 720);
  GtkWidget* view = runner::hostApplicationView(
      window_->gobj(), project, [this](VidaroradiRegistry* registry) {
        auto& platform = app::servicesOf(registry);
        auto chooser = std::make_unique<FakeFileChooser>();
        auto printing = std::make_unique<FakePrinting>();
        auto opener = std::make_unique<FakeUrlOpener>();
        fileChooser_ = chooser.get();
        printing_ = printing.get();
        urlOpener_ = opener.get();
        platform.setFileChooser(std::move(chooser));
        platform.setPrinting(std::move(printing));
        platform.setUrlOpener(std::move(opener));
      });
  vidaroradi_project_unref(project);
  app_ = &app::applicationOf(view);
  if (!waitUntil([this] { return window_->get_mapped(); })) {
    throw std::runtime_error("The window was not shown after the first frame");
  }
  // Started means the data are open, locked or failed: the gate no longer shows progress.
  waitUntil([this] {
    try {
      return !services().read(app::services::databaseSession).isLoading();
    } catch (...) {
      return true;
    }
  });
}

AppHarness::~AppHarness() {
  // Dialogs still open belong to flows of this test; they close with it.
  for (auto* dialog : openDialogs(*window_)) dialog->hide();
  // The view, and with it the application, goes with the window.
  window_.reset();
  settle();
}

std::filesystem::path AppHarness::dataDir() const { return data::AppPaths::fromEnvironment().root; }

}  // namespace vidaroradi::testing::ui
