#pragma once

// The real application in a real window, hosted as the program hosts it (runner/view_host:
// the runner's black view, the window shown on the first frame), with a temporary data
// directory (XDG_DATA_HOME) and fake platform services. One per test process.

#include <gtkmm/window.h>

#include <filesystem>
#include <memory>

#include "app/application.h"
#include "support/temp_dir.h"
#include "ui/support/fake_platform.h"
#include "ui/support/widgets.h"

namespace vidaroradi::testing::ui {

class AppHarness {
 public:
  // prepare runs after the data directory exists and before the application starts (to
  // place files such as a preferences file there).
  explicit AppHarness(
      const std::function<void(const std::filesystem::path& dataDir)>& prepare = {});
  // The same on a given XDG_DATA_HOME, which outlives the harness: a second instance on it
  // is the program started again on the same data.
  AppHarness(std::filesystem::path xdgDataHome,
             const std::function<void(const std::filesystem::path& dataDir)>& prepare);
  ~AppHarness();

  Gtk::Window& window() { return *window_; }
  app::Application& app() { return *app_; }
  app::ServiceContainer& services() { return app_->services(); }
  app::Toaster& toaster() { return app_->toaster(); }
  // A view inside the application (the root), for helpers that take a view.
  Gtk::Widget& root() { return app_->rootWidget(); }
  std::filesystem::path dataDir() const;

  FakeFileChooser& fileChooser() { return *fileChooser_; }
  FakePrinting& printing() { return *printing_; }
  FakeUrlOpener& urlOpener() { return *urlOpener_; }

 private:
  TempDir home_;
  void start(const std::filesystem::path& xdgDataHome,
             const std::function<void(const std::filesystem::path&)>& prepare);
  FakeFileChooser* fileChooser_ = nullptr;
  FakePrinting* printing_ = nullptr;
  FakeUrlOpener* urlOpener_ = nullptr;
  std::unique_ptr<Gtk::Window> window_;
  app::Application* app_ = nullptr;  // owned by the view in the window
};

}  // namespace vidaroradi::testing::ui
