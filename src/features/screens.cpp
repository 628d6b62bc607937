// The program's screens, handed to the frame (see app/screens.h).

#include "app/screens.h"

#include "app/router/routes.h"
#include "features/classes/class_flows.h"
#include "features/classes/class_screen.h"
#include "features/classes/start_screen.h"
#include "features/checkpoints/checkpoints_screen.h"
#include "features/checkpoints/deleted_classes_screen.h"
#include "features/settings/backup_section.h"
#include "features/settings/settings_screen.h"
#include "features/exams/exam_screen.h"
#include "features/lessons/lesson_screen.h"
#include "features/settings/database_error_screen.h"
#include "features/settings/unlock_screen.h"
#include "features/students/student_screen.h"
#include "features/subjects/subject_screen.h"

namespace vidaroradi::app {

namespace {

// The page of a route: the screen made from the services and the route's integer parameters
// of these names, in this order.
template <class Screen, class... Names>
PageFactory screen(ServiceContainer& services, Names... names) {
  // The factory keeps services by reference, so the container must outlive the route table. Each
  // match builds a fresh screen, passing the named parameters through intParam in the order given,
  // which must be the order of the screen constructor's parameters after services.
  return [&services, names...](const RouteMatch& match) -> std::unique_ptr<Gtk::Widget> {
    return std::make_unique<Screen>(services, intParam(match, names)...);
  };
}

}  // namespace

// Fills the frame's screens: the route table, the unlock and database-error screens, and hooks
// that forward creating a class and importing a backup file to the feature code.
Screens programScreens() {
  Screens screens;
  // The route table: every location and the screen it shows, all nested in the shell.
  screens.routes = [](ServiceContainer& services) {
    // The child paths have no leading slash and sit under "/classes/:classId", which is why their
    // screens are also given classId.
    return RouteTable{{
        {Routes::start, screen<features::StartScreen>(services), {}},
        {Routes::deletedClasses, screen<features::DeletedClassesScreen>(services), {}},
        {Routes::settings, screen<features::SettingsScreen>(services), {}},
        {"/classes/:classId",
         screen<features::ClassScreen>(services, "classId"),
         {
             {"checkpoints", screen<features::CheckpointsScreen>(services, "classId"), {}},
             {"subjects/:subjectId",
              screen<features::SubjectScreen>(services, "classId", "subjectId"), {}},
             {"students/:studentId",
              screen<features::StudentScreen>(services, "classId", "studentId"), {}},
             {"exams/:examId", screen<features::ExamScreen>(services, "classId", "examId"), {}},
             {"lessons/:lessonId",
              screen<features::LessonScreen>(services, "classId", "lessonId"), {}},
         }},
    }};
  };
  // Shown in place of the routed pages, so it is built outside the route table.
  screens.unlockScreen = [](ServiceContainer& services) -> std::unique_ptr<Gtk::Widget> {
    return std::make_unique<features::UnlockScreen>(services);
  };
  screens.databaseErrorScreen = [](ServiceContainer& services,
                                   std::exception_ptr error) -> std::unique_ptr<Gtk::Widget> {
    // The failure is moved into the screen, which receives it together with the services.
    return std::make_unique<features::DatabaseErrorScreen>(services, std::move(error));
  };
  screens.createClass = [](Gtk::Widget& view, ServiceContainer& services) {
    return features::createClass(view, services);
  };
  screens.importBackupFile = [](Gtk::Widget& view, ServiceContainer& services,
                                std::string file) {
    // The file path is moved on to the import flow, which reads and installs it.
    return features::importBackupFile(view, services, std::move(file));
  };
  return screens;
}

}  // namespace vidaroradi::app
