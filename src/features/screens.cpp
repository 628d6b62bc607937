// The program's screens, handed to the frame (see app/screens.h).

#include "app/screens.h"

#include "app/temporary_pages.h"
#include "features/classes/class_flows.h"
#include "features/classes/class_screen.h"
#include "features/classes/start_screen.h"
#include "features/checkpoints/checkpoints_screen.h"
#include "features/checkpoints/deleted_classes_screen.h"
#include "features/settings/settings_screen.h"
#include "features/exams/exam_screen.h"
#include "features/settings/unlock_screen.h"
#include "features/students/student_screen.h"
#include "features/subjects/subject_screen.h"

namespace vidaroradi::app {

Screens programScreens() {
  Screens screens;
  screens.routes = [](ServiceContainer& services) {
    // The stand-ins of the pages not built yet, with the finished ones in their place.
    RouteTable table = temporaryRouteTable();
    for (auto& route : table.routes) {
      if (route.path == "/") {
        route.page = [&services](const RouteMatch&) {
          return std::make_unique<features::StartScreen>(services);
        };
      } else if (route.path == "/classes/:classId") {
        route.page = [&services](const RouteMatch& match) {
          return std::make_unique<features::ClassScreen>(services, classIdParam(match));
        };
        for (auto& child : route.children) {
          if (child.path == "students/:studentId") {
            child.page = [&services](const RouteMatch& match) {
              return std::make_unique<features::StudentScreen>(
                  services, classIdParam(match), intParam(match, "studentId"));
            };
          } else if (child.path == "subjects/:subjectId") {
            child.page = [&services](const RouteMatch& match) {
              return std::make_unique<features::SubjectScreen>(
                  services, classIdParam(match), intParam(match, "subjectId"));
            };
          } else if (child.path == "exams/:examId") {
            child.page = [&services](const RouteMatch& match) {
              return std::make_unique<features::ExamScreen>(services, classIdParam(match),
                                                            intParam(match, "examId"));
            };
          } else if (child.path == "checkpoints") {
            child.page = [&services](const RouteMatch& match) {
              return std::make_unique<features::CheckpointsScreen>(services, classIdParam(match));
            };
          }
        }
      } else if (route.path == "/settings") {
        route.page = [&services](const RouteMatch&) {
          return std::make_unique<features::SettingsScreen>(services);
        };
      } else if (route.path == "/deleted-classes") {
        route.page = [&services](const RouteMatch&) {
          return std::make_unique<features::DeletedClassesScreen>(services);
        };
      }
    }
    return table;
  };
  screens.unlockScreen = [](ServiceContainer& services) -> std::unique_ptr<Gtk::Widget> {
    return std::make_unique<features::UnlockScreen>(services);
  };
  screens.createClass = [](Gtk::Widget& view, ServiceContainer& services) {
    return features::createClass(view, services);
  };
  return screens;
}

}  // namespace vidaroradi::app
