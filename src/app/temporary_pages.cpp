/*
 * Builds the route table for the start page, the deleted classes, the settings, a class and its
 * nested pages. Every route shows a scaffold with a title and the matched location as a muted
 * line.
 */
#include "app/temporary_pages.h"

#include <gtkmm/label.h>

#include "app/views/screen_scaffold.h"

namespace vidaroradi::app {

namespace {

// A scaffold with a title and a muted line; owns its body through the widget tree.
std::unique_ptr<Gtk::Widget> standIn(const std::string& title, const std::string& line) {
  auto* body = Gtk::make_managed<Gtk::Label>(line);
  body->get_style_context()->add_class("muted");
  body->set_xalign(0);
  body->set_yalign(0);
  // The scaffold takes the managed label into its widget tree, which then owns it.
  return std::make_unique<ScreenScaffold>(title, std::nullopt, std::vector<Gtk::Widget*>{},
                                          *body);
}

PageFactory fixed(std::string title) {
  // The title is captured by copy, so the factory keeps working after the caller's string is gone.
  return [title](const RouteMatch& m) { return standIn(title, m.location); };
}

}  // namespace

RouteTable temporaryRouteTable() {
  return RouteTable{{
      {"/", fixed("Vidaroradi"), {}},
      {"/deleted-classes", fixed("Gelöschte Klassen"), {}},
      {"/settings", fixed("Einstellungen"), {}},
      {"/classes/:classId",
       [](const RouteMatch& m) {
         // The title takes the numeric class id, so "/classes/7" gives "Klasse 7".
         return standIn("Klasse " + std::to_string(classIdParam(m)), m.location);
       },
       {
           {"checkpoints", fixed("Sicherungspunkte"), {}},
           {"subjects/:subjectId", fixed("Fach"), {}},
           {"students/:studentId", fixed("Schüler"), {}},
           {"exams/:examId", fixed("Prüfung"), {}},
       }},
  }};
}

}  // namespace vidaroradi::app
