#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include "app/services/service_container.h"
#include "app/views/error_text.h"
#include "data/async/task.h"

namespace vidaroradi::features {

// Fills the window while the data are locked: a card with the password field and
// "Entsperren". A wrong password shows "Falsches Passwort." and empties the field; any other
// failure shows "Fehler: " and its text under the field and lets the user try again. After a
// failed attempt "Passwort vergessen?" leads to the ways forward of data that cannot be
// opened (a backup, or starting over with the file set aside): a forgotten password, or a
// damaged file that only looks encrypted, would otherwise keep the teacher here for ever.
class UnlockScreen : public Gtk::Box {
 public:
  explicit UnlockScreen(app::ServiceContainer& services);

  bool busy() const { return busy_; }
  // How many unlock attempts this screen started.
  int attempts() const { return attempts_; }

 private:
  void submit();
  Task<void> attempt(std::string password);
  void setBusy(bool busy);

  app::ServiceContainer& services_;
  Gtk::Box card_{Gtk::ORIENTATION_VERTICAL, 12};
  Gtk::Entry password_;
  app::ErrorText wrong_;
  app::ErrorText failure_;
  Gtk::Button* unlock_ = nullptr;
  Gtk::Button* forgot_ = nullptr;
  Gtk::Widget* waysForward_ = nullptr;
  bool busy_ = false;
  int attempts_ = 0;
};

}  // namespace vidaroradi::features
