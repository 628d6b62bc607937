#pragma once

// The screens the frame shows but does not know: the pages of the route table, the unlock
// and error screens of the database gate and the class creation of the sidebar. The features layer
// defines programScreens() (src/features/screens.cpp), so that the frame never includes a
// screen's header.

#include <gtkmm/widget.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "app/router/router.h"
#include "data/async/task.h"

namespace vidaroradi::app {

class ServiceContainer;

struct Screens {
  std::function<RouteTable(ServiceContainer&)> routes;
  std::function<std::unique_ptr<Gtk::Widget>(ServiceContainer&)> unlockScreen;
  // The database gate's error state: the data could not be opened for this reason.
  std::function<std::unique_ptr<Gtk::Widget>(ServiceContainer&, std::exception_ptr)>
      databaseErrorScreen;
  // Starts the class creation flow from a view (the sidebar's "Neue Klasse").
  std::function<Task<void>(Gtk::Widget& view, ServiceContainer&)> createClass;
  // The import of a given backup file with its confirmation, as "Sicherung importieren" does
  // it once the file is chosen: for a backup handed to the program (app/opened_files.h).
  std::function<Task<void>(Gtk::Widget& view, ServiceContainer&, std::string file)>
      importBackupFile;
};

Screens programScreens();

}  // namespace vidaroradi::app
