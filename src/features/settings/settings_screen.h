#pragma once

// The page "Einstellungen": the cards for the display, the grading-key presets, the
// password, the backup and the updates, in a scrolling column.

#include <gtkmm/box.h>

#include "app/services/service_container.h"

namespace vidaroradi::features {

class SettingsScreen : public Gtk::Box {
 public:
  explicit SettingsScreen(app::ServiceContainer& services);
};

}  // namespace vidaroradi::features
