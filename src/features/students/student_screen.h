#pragma once

#include <gtkmm/box.h>

#include <cstdint>

#include "app/services/service_container.h"
#include "app/views/gradebook_view.h"
#include "data/gradebook.h"

namespace vidaroradi::features {

// One student's page: header with avatar, name and class, then one card per subject with
// the results per track and the two term grades.
class StudentScreen : public Gtk::Box {
 public:
  StudentScreen(app::ServiceContainer& services, std::int64_t classId, std::int64_t studentId);

 private:
  std::unique_ptr<Gtk::Widget> build(const data::GradebookRef& gradebook);
  Gtk::Widget* buildHeader(const data::Gradebook& gradebook, const data::Student& student);
  Gtk::Widget* buildSubjectCard(const data::Gradebook& gradebook, const data::Student& student,
                                const data::Subject& subject, int decimals);
  Gtk::Widget* buildTrackLine(const data::Gradebook& gradebook, const data::Student& student,
                              const data::Track& track, int decimals);

  app::ServiceContainer& services_;
  std::int64_t classId_;
  std::int64_t studentId_;
  app::GradebookView view_;
};

}  // namespace vidaroradi::features
