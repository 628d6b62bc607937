#pragma once

#include <gtkmm/box.h>

#include <cstdint>

#include "app/services/service_container.h"
#include "app/views/gradebook_view.h"
#include "data/gradebook.h"

namespace vidaroradi::features {

class StudentPage;

// One student's page: header with avatar, name and class, then one card per subject with
// the results per track and the two term grades. Updated in place after every change.
class StudentScreen : public Gtk::Box {
 public:
  StudentScreen(app::ServiceContainer& services, std::int64_t classId, std::int64_t studentId);

 private:
  app::GradebookView<StudentPage> view_;
};

}  // namespace vidaroradi::features
