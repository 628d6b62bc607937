#pragma once

#include <gtkmm/box.h>

#include <cstdint>
#include <vector>

#include "app/services/service_container.h"
#include "app/views/async_view.h"
#include "data/database/tables.h"

namespace vidaroradi::features {

// The class's students: the count, "Schüler hinzufügen" and one row per student with its
// avatar, name (a link to the student screen), the inactive badge and its actions.
class StudentsTab : public Gtk::Box {
 public:
  StudentsTab(app::ServiceContainer& services, std::int64_t classId);

 private:
  std::unique_ptr<Gtk::Widget> build(const std::vector<data::Student>& students);
  Gtk::Widget* buildRow(const data::Student& student);

  app::ServiceContainer& services_;
  std::int64_t classId_;
  app::AsyncView<std::vector<data::Student>> view_;
  app::Subscription subscription_;
};

}  // namespace vidaroradi::features
