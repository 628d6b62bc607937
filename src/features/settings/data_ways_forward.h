#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include <string>

#include "app/services/service_container.h"
#include "data/async/task.h"

namespace vidaroradi::features {

// The two ways forward from data that cannot be opened (damaged, or locked with a forgotten
// password): "Sicherung einspielen…" (the backup import) and "Neu beginnen" (after a
// confirmation the file moves into "replaced/<time>" and the program starts with empty data).
// The file is never deleted. Above the buttons, the explanation in muted text.
class DataWaysForward : public Gtk::Box {
 public:
  DataWaysForward(app::ServiceContainer& services, const std::string& explanation);

  Gtk::Button& restoreButton() { return *restore_; }

 private:
  Task<void> startOver();
  Task<void> restore();
  void setBusy(bool busy);

  app::ServiceContainer& services_;
  Gtk::Button* restore_ = nullptr;
  Gtk::Button* startOver_ = nullptr;
};

}  // namespace vidaroradi::features
