/*
 * Builds the contents of the class view's three tabs; each factory ignores its services and class
 * id and returns a box holding one muted, left-aligned label.
 */
#include "features/classes/class_tabs.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include "app/app_texts.h"

namespace vidaroradi::features {

namespace {

// TEMPORARY: the empty state of a tab until the students, subjects and overview tabs exist.
std::unique_ptr<Gtk::Widget> emptyState(const std::string& text) {
  auto box = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->get_style_context()->add_class("muted");
  label->set_xalign(0);
  box->pack_start(*label, Gtk::PACK_SHRINK);
  // The box comes back already shown together with its label.
  box->show_all();
  return box;
}

}  // namespace

std::unique_ptr<Gtk::Widget> makeStudentsTab(app::ServiceContainer&, std::int64_t) {
  return emptyState(app::appTexts().noStudentsInClass());
}

std::unique_ptr<Gtk::Widget> makeSubjectsTab(app::ServiceContainer&, std::int64_t) {
  return emptyState(app::appTexts().noSubjectsInClass());
}

std::unique_ptr<Gtk::Widget> makeOverviewTab(app::ServiceContainer&, std::int64_t) {
  // The overview tab shows the same no-students text as the students tab.
  return emptyState(app::appTexts().noStudentsInClass());
}

}  // namespace vidaroradi::features
