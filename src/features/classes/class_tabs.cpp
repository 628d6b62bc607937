#include "features/classes/class_tabs.h"

#include "features/classes/overview_tab.h"
#include "features/students/students_tab.h"
#include "features/subjects/subjects_tab.h"

namespace vidaroradi::features {

std::unique_ptr<Gtk::Widget> makeStudentsTab(app::ServiceContainer& services, std::int64_t classId) {
  return std::make_unique<StudentsTab>(services, classId);
}

std::unique_ptr<Gtk::Widget> makeSubjectsTab(app::ServiceContainer& services, std::int64_t classId) {
  return std::make_unique<SubjectsTab>(services, classId);
}

std::unique_ptr<Gtk::Widget> makeOverviewTab(app::ServiceContainer& services, std::int64_t classId) {
  return std::make_unique<OverviewTab>(services, classId);
}

}  // namespace vidaroradi::features
