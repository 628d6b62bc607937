#pragma once

#include <gtkmm/box.h>

#include <cstdint>

#include "app/services/service_container.h"
#include "app/views/gradebook_view.h"
#include "data/gradebook.h"

namespace vidaroradi::features {

class SubjectPage;

// One subject's page: a section per track with its exams and "Neue Prüfung". Updated in
// place after every change.
class SubjectScreen : public Gtk::Box {
 public:
  SubjectScreen(app::ServiceContainer& services, std::int64_t classId, std::int64_t subjectId);

 private:
  app::GradebookView<SubjectPage> view_;
};

}  // namespace vidaroradi::features
