#include "app/application.h"

#include <gtkmm/box.h>
#include <gtkmm/main.h>

namespace vidaroradi::app {

namespace {

class RootApplication : public Application {
 public:
  explicit RootApplication(std::shared_ptr<PlatformServices> platform)
      : platform_(std::move(platform)), root_(Gtk::ORIENTATION_VERTICAL) {
    root_.show();
  }
  Gtk::Widget& rootWidget() override { return root_; }

 private:
  std::shared_ptr<PlatformServices> platform_;
  Gtk::Box root_;
};

}  // namespace

std::unique_ptr<Application> Application::create(std::shared_ptr<PlatformServices> platform) {
  // The runner drives GTK through its C API; gtkmm's wrappers need their own set-up once.
  Gtk::Main::init_gtkmm_internals();
  return std::make_unique<RootApplication>(std::move(platform));
}

}  // namespace vidaroradi::app
