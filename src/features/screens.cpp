// The program's screens, handed to the frame (see app/screens.h).

#include "app/screens.h"

#include "app/temporary_pages.h"
#include "features/classes/class_flows.h"
#include "features/classes/class_screen.h"
#include "features/classes/start_screen.h"
#include "features/exams/exam_screen.h"
#include "features/settings/unlock_screen.h"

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
          if (child.path == "exams/:examId") {
            child.page = [&services](const RouteMatch& match) {
              return std::make_unique<features::ExamScreen>(services, classIdParam(match),
                                                            intParam(match, "examId"));
            };
          }
        }
      }
    }
    return table;
  };
  screens.unlockScreen = [](ServiceContainer& services) -> std::unique_ptr<Gtk::Widget> {
    return std::make_unique<features::UnlockScreen>(services);
  };
  screens.createClass = [](Gtk::Widget& view, ServiceContainer& services) {
    (void)features::createClass(view, services);
  };
  return screens;
}

}  // namespace vidaroradi::app
