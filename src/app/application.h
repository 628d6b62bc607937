#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <memory>

#include "app/platform_services.h"

namespace vidaroradi::app {

class ServiceContainer;
class Toaster;

// The application inside the library: owns the root view and everything below it.
class Application {
 public:
  static std::unique_ptr<Application> create(std::shared_ptr<PlatformServices> platform);
  virtual ~Application() = default;
  virtual Gtk::Widget& rootWidget() = 0;
  virtual ServiceContainer& services() = 0;
  virtual PlatformServices& platform() = 0;
  virtual Toaster& toaster() = 0;
  // Calls `done` once the window has its first content: the open data, the unlock screen or
  // an error, rather than the progress bar of the opening.
  virtual void whenFirstContentShown(std::function<void()> done) = 0;
};

}  // namespace vidaroradi::app
