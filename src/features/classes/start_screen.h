#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include "app/services/service_container.h"

namespace vidaroradi::features {

// The page at "/": an icon, "Noch keine Klassen vorhanden." once the list is known to be
// empty, the instruction, and "Neue Klasse".
class StartScreen : public Gtk::Box {
 public:
  explicit StartScreen(app::ServiceContainer& services);

 private:
  void follow();

  app::ServiceContainer& services_;
  Gtk::Label noClasses_;
  app::Subscription classes_;
};

}  // namespace vidaroradi::features
