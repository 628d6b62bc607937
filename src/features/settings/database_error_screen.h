#pragma once

#include <gtkmm/box.h>

#include <exception>

#include "app/services/service_container.h"

namespace vidaroradi::features {

// Fills the window when the data cannot be opened: says in German what is wrong with the data
// file and offers the ways forward (DataWaysForward). The file's path and the engine's own
// words wait behind "Technische Angaben".
class DatabaseErrorScreen : public Gtk::Box {
 public:
  DatabaseErrorScreen(app::ServiceContainer& services, std::exception_ptr error);

 private:
  Gtk::Box card_{Gtk::ORIENTATION_VERTICAL, 12};
};

}  // namespace vidaroradi::features
