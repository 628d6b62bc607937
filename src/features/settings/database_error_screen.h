#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include <exception>

#include "app/services/service_container.h"
#include "data/async/task.h"

namespace vidaroradi::features {

// Fills the window when the data cannot be opened: says in German what is wrong with which
// file, and offers the two ways forward, "Sicherung einspielen…" (the backup import) and
// "Neu beginnen" (after a confirmation the file moves into "replaced/<time>" and the program
// starts with empty data). The file is never deleted.
class DatabaseErrorScreen : public Gtk::Box {
 public:
  DatabaseErrorScreen(app::ServiceContainer& services, std::exception_ptr error);

 private:
  Task<void> startOver();
  Task<void> restore();
  void setBusy(bool busy);

  app::ServiceContainer& services_;
  Gtk::Box card_{Gtk::ORIENTATION_VERTICAL, 12};
  Gtk::Button* restore_ = nullptr;
  Gtk::Button* startOver_ = nullptr;
};

}  // namespace vidaroradi::features
