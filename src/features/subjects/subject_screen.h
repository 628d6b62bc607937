#pragma once

#include <gtkmm/box.h>

#include <cstdint>

#include "app/services/service_container.h"
#include "app/views/gradebook_view.h"
#include "data/gradebook.h"

namespace vidaroradi::features {

// One subject's page: a section per track with its exams and "Neue Prüfung".
class SubjectScreen : public Gtk::Box {
 public:
  SubjectScreen(app::ServiceContainer& services, std::int64_t classId, std::int64_t subjectId);

 private:
  std::unique_ptr<Gtk::Widget> build(const data::GradebookRef& gradebook);
  Gtk::Widget* buildSection(const data::Gradebook& gradebook, const data::Subject& subject,
                            const data::Track& track, int decimals);
  Gtk::Widget* buildExamRow(const data::Gradebook& gradebook, const data::Exam& exam,
                            int decimals);

  app::ServiceContainer& services_;
  std::int64_t classId_;
  std::int64_t subjectId_;
  app::GradebookView view_;
};

}  // namespace vidaroradi::features
