#pragma once

// The card "Anzeige": how many decimals averages show, and when an exam with many poor
// results is marked, for every view at once.

#include <gtkmm/comboboxtext.h>

#include "app/services/service_container.h"
#include "domain/poor_results.h"
#include "features/settings/settings_card.h"

namespace vidaroradi::features {

class DisplaySection : public SettingsCard {
 public:
  explicit DisplaySection(app::ServiceContainer& services);

 private:
  void showDecimals(int decimals);
  void showPoorResultsRule(domain::PoorResultsRule rule);

  app::ServiceContainer& services_;
  Gtk::ComboBoxText choice_;
  Gtk::ComboBoxText poorResultsChoice_;
  bool showing_ = false;
  app::Subscription decimals_;
  app::Subscription poorResultsRule_;
};

}  // namespace vidaroradi::features
