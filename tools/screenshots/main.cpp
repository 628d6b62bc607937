// Renders the main screens into PNG files for a person to look at:
//   build/tools/screenshots <folder>
// Run under an X server (xvfb-run -a). Each picture is taken from the real application in a
// 1280 × 720 window over a small data set made through the repositories in a temporary
// data directory.

#include <glib.h>
#include <gtk/gtk.h>
#include <gtkmm/window.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include "app/app_services.h"
#include "app/application.h"
#include "app/data_services.h"
#include "app/router/routes.h"
#include "app/sidebar_layout.h"
#include "data/async/main_loop.h"
#include "data/checkpoints/checkpoint_service.h"
#include "data/checkpoints/class_writer.h"
#include "data/repositories/class_repository.h"
#include "data/session.h"
#include "features/classes/class_dialog.h"
#include "features/classes/class_flows.h"

namespace fs = std::filesystem;
using namespace vidaroradi;

namespace {

void pump(std::chrono::milliseconds duration) {
  const auto end = std::chrono::steady_clock::now() + duration;
  while (std::chrono::steady_clock::now() < end) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    g_usleep(5000);
  }
}

bool waitUntil(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < end) {
    pump(std::chrono::milliseconds(20));
    if (condition()) return true;
  }
  return false;
}

// The whole screen's first 1280 × 720 pixels: the main window and any dialog over it.
void capture(const fs::path& file) {
  pump(std::chrono::milliseconds(400));  // the frame clock draws on its own timer
  GdkWindow* root = gdk_get_default_root_window();
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(root, 0, 0, 1280, 720);
  if (!pixbuf) throw std::runtime_error("Cannot capture the screen");
  GError* error = nullptr;
  gdk_pixbuf_save(pixbuf, file.c_str(), "png", &error, nullptr);
  g_object_unref(pixbuf);
  if (error) {
    std::string message = error->message;
    g_error_free(error);
    throw std::runtime_error(message);
  }
  std::cout << file.string() << "\n";
}

fs::path makeTempHome() {
  std::string pattern = (fs::temp_directory_path() / "vidaroradi-shots-XXXXXX").string();
  if (!g_mkdtemp(pattern.data())) throw std::runtime_error("Cannot create a temporary directory");
  return pattern;
}

// Three classes in two school years.
std::int64_t fillDemoData(const fs::path& dataDir) {
  data::DatabaseSession session(data::AppPaths{dataDir});
  waitFor(session.build());
  auto database = session.database();
  data::CheckpointService checkpoints(*database);
  data::ClassWriter writer(*database, checkpoints);
  data::ClassRepository classes(*database, writer, checkpoints);
  const int year = features::ClassDialog::defaultStartYear(data::CheckpointService::systemNow());
  const auto first = waitFor(classes.create("7b", year));
  waitFor(classes.create("8a", year));
  waitFor(classes.create("10c", year - 1));
  waitFor(session.close());
  return first;
}

void encryptedData(const fs::path& dataDir) {
  data::DatabaseSession session(data::AppPaths{dataDir});
  waitFor(session.build());
  waitFor(session.changePassword(std::string("geheim")));
  waitFor(session.close());
}

struct Running {
  std::unique_ptr<Gtk::Window> window;
  std::unique_ptr<app::Application> app;
  ~Running() {
    if (window) window->remove();
    app.reset();
    window.reset();
    pump(std::chrono::milliseconds(100));
  }
};

std::unique_ptr<Running> start(const fs::path& home) {
  g_setenv("XDG_DATA_HOME", home.c_str(), TRUE);
  auto running = std::make_unique<Running>();
  running->window = std::make_unique<Gtk::Window>();
  running->window->set_title("Vidaroradi");
  running->window->set_default_size(1280, 720);
  running->window->move(0, 0);
  running->app = app::Application::create(std::make_shared<app::PlatformServices>());
  running->window->add(running->app->rootWidget());
  running->window->show();
  return running;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: screenshots <folder>\n";
    return 2;
  }
  const fs::path out = argv[1];
  fs::create_directories(out);
  gtk_init(&argc, &argv);

  const fs::path home = makeTempHome();
  const fs::path lockedHome = makeTempHome();
  int status = 0;
  try {
    const fs::path dataDir = home / data::AppPaths::applicationId;
    fs::create_directories(dataDir);
    const auto classId = fillDemoData(dataDir);
    {
      auto running = start(home);
      auto& services = running->app->services();
      if (!waitUntil([&] {
            const auto& classes = services.read(app::services::databaseSession);
            return classes.hasValue();
          })) {
        throw std::runtime_error("The data did not open");
      }
      pump(std::chrono::milliseconds(300));
      capture(out / "start-screen.png");

      services.read(app::services::router)->go(app::Routes::schoolClass(classId));
      pump(std::chrono::milliseconds(300));
      capture(out / "class-screen.png");

      const auto& loaded = services.read(app::services::schoolClass(classId));
      if (!loaded.isData() || !*loaded.value()) throw std::runtime_error("The class did not load");
      auto dialog = std::make_unique<features::ClassDialog>(
          features::ClassDialog::Mode::edit, **loaded.value(), data::CheckpointService::systemNow);
      dialog->set_transient_for(*running->window);
      dialog->move(1280 / 2 - 210, 160);
      dialog->present();
      capture(out / "class-dialog.png");
      dialog.reset();

      services.notifier(app::services::sidebarLayout).toggleCollapsed();
      pump(std::chrono::milliseconds(300));
      capture(out / "collapsed-sidebar.png");
      services.notifier(app::services::sidebarLayout).toggleCollapsed();
    }

    const fs::path lockedDir = lockedHome / data::AppPaths::applicationId;
    fs::create_directories(lockedDir);
    encryptedData(lockedDir);
    {
      auto running = start(lockedHome);
      pump(std::chrono::milliseconds(500));
      capture(out / "unlock-screen.png");
    }
  } catch (const std::exception& e) {
    std::cerr << "screenshots: " << e.what() << "\n";
    status = 1;
  }
  std::error_code ignored;
  fs::remove_all(home, ignored);
  fs::remove_all(lockedHome, ignored);
  return status;
}
