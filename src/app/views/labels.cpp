/*
 * Small widget helpers: a managed left-aligned label with an optional style class, and an owned
 * page that centres one text.
 */
#include "app/views/labels.h"

#include <gtkmm/box.h>

namespace vidaroradi::app {

Gtk::Label* makeLabel(const std::string& text, const char* styleClass) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_xalign(0);
  if (styleClass) label->get_style_context()->add_class(styleClass);
  return label;
}

std::unique_ptr<Gtk::Widget> centredMessage(const std::string& text) {
  auto box = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_halign(Gtk::ALIGN_CENTER);
  label->set_valign(Gtk::ALIGN_CENTER);
  // Expanding lets the label fill the whole box, so its centring places the text mid-page.
  box->pack_start(*label, Gtk::PACK_EXPAND_WIDGET);
  box->show_all();
  return box;
}

}  // namespace vidaroradi::app
