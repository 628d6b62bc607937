#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/platform_services.h"

namespace vidaroradi::app {

class FontRegistration;
class ServiceContainer;
class Toaster;

// The application inside the library: owns the root view and everything below it.
class Application {
 public:
  // fonts: the registration of the bundled fonts, when it was started before (the runner
  // starts it before it makes its window); started here otherwise.
  static std::unique_ptr<Application> create(std::shared_ptr<PlatformServices> platform,
                                             std::shared_ptr<FontRegistration> fonts = nullptr);
  virtual ~Application() = default;
  virtual Gtk::Widget& rootWidget() = 0;
  virtual ServiceContainer& services() = 0;
  virtual PlatformServices& platform() = 0;
  virtual Toaster& toaster() = 0;
  // Calls `done` once the window has its first content: the open data, the unlock screen or
  // an error, rather than the progress bar of the opening.
  virtual void whenFirstContentShown(std::function<void()> done) = 0;
  // Files handed to the program (its arguments, or opened while it runs): a backup among
  // them is offered for import once the data are open (app/opened_files.h); the rest is
  // ignored.
  virtual void openFiles(const std::vector<std::string>& paths) = 0;
};

}  // namespace vidaroradi::app
