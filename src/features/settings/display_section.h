#pragma once

// The card "Anzeige": how many decimals averages show, for every view at once.

#include <gtkmm/comboboxtext.h>

#include "app/services/service_container.h"
#include "features/settings/settings_card.h"

namespace vidaroradi::features {

class DisplaySection : public SettingsCard {
 public:
  explicit DisplaySection(app::ServiceContainer& services);

 private:
  void showDecimals(int decimals);

  app::ServiceContainer& services_;
  Gtk::ComboBoxText choice_;
  bool showing_ = false;
  app::Subscription decimals_;
};

}  // namespace vidaroradi::features
