#pragma once

// The card "Passwort": whether the data are encrypted, and the buttons that open the
// password dialog for what can be done now.

#include <gtkmm/box.h>

#include "app/services/service_container.h"
#include "features/settings/settings_card.h"

namespace vidaroradi::features {

class PasswordSection : public SettingsCard {
 public:
  explicit PasswordSection(app::ServiceContainer& services);

 private:
  void follow();

  app::ServiceContainer& services_;
  Gtk::Box buttons_{Gtk::ORIENTATION_VERTICAL};
  std::optional<bool> shownEncrypted_;
  app::Subscription session_;
};

}  // namespace vidaroradi::features
