#pragma once

#include <gtkmm/box.h>

#include <cstdint>
#include <vector>

#include "app/services/service_container.h"
#include "app/views/live_view.h"
#include "data/database/tables.h"

namespace vidaroradi::features {

// The class's students: the count, "Schüler hinzufügen" and one row per student with its
// avatar, name (a link to the student screen), the inactive badge and its actions. When the
// list comes again, rows are matched by student id and changed in place.
class StudentsTab : public Gtk::Box {
 public:
  StudentsTab(app::ServiceContainer& services, std::int64_t classId);

  class Content;

 private:
  app::ServiceContainer& services_;
  std::int64_t classId_;
  app::LiveView<std::vector<data::Student>, Content> view_;
  app::Subscription subscription_;
};

}  // namespace vidaroradi::features
