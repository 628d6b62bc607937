#pragma once

#include <gtkmm/box.h>

#include <cstdint>
#include <optional>

#include "app/services/service_container.h"
#include "app/views/live_view.h"
#include "data/database/tables.h"

namespace vidaroradi::features {

class ClassView;

// The page of one class: loading, the error text, "Diese Klasse existiert nicht mehr.", or the
// class view with its header, actions and the three tabs, updated in place when the class
// row changes.
class ClassScreen : public Gtk::Box {
 public:
  ClassScreen(app::ServiceContainer& services, std::int64_t classId);

 private:
  app::LiveView<std::optional<data::SchoolClass>, ClassView> view_;
  app::Subscription subscription_;
};

}  // namespace vidaroradi::features
