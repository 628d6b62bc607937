/*
 * Makes flat buttons that show a name as a link-like label, and lets callers restyle them later.
 * makeNameLink builds the button with a Label child and then calls setNameLink, which is also how
 * text and look are changed afterwards. showHandPointer swaps the pointer shape on enter and
 * restores it on leave.
 */
#include "features/students/name_link.h"

#include <gdkmm/cursor.h>
#include <gdkmm/window.h>
#include <gtkmm/label.h>
#include <pangomm/attrlist.h>

#include "app/views/accessible.h"

namespace vidaroradi::features {

namespace {

// The pointer shape of the window under the widget; none restores the default.
void setPointer(Gtk::Widget& widget, bool hand) {
  // Before the widget is realized it has no GDK window, and the call does nothing.
  auto window = widget.get_window();
  if (!window) return;
  if (hand) window->set_cursor(Gdk::Cursor::create(widget.get_display(), "pointer"));
  else window->set_cursor();
}

}  // namespace

void showHandPointer(Gtk::Button& button) {
  // Returning false lets the event continue to the button's own handlers.
  button.signal_enter_notify_event().connect([&button](GdkEventCrossing*) {
    setPointer(button, true);
    return false;
  });
  button.signal_leave_notify_event().connect([&button](GdkEventCrossing*) {
    setPointer(button, false);
    return false;
  });
}

// Works only on a button whose child is a Gtk::Label, as makeNameLink creates; any other button is
// left unchanged.
void setNameLink(Gtk::Button& button, const std::string& text, bool underlined) {
  auto* label = dynamic_cast<Gtk::Label*>(button.get_child());
  if (!label) return;
  label->set_text(text);
  if (underlined) {
    Pango::AttrList attributes;
    auto underline = Pango::Attribute::create_attr_underline(Pango::UNDERLINE_SINGLE);
    attributes.insert(underline);
    label->set_attributes(attributes);
    label->get_style_context()->remove_class("muted");
  } else {
    // The C call with null clears the attributes, which removes an underline set by an earlier
    // call.
    gtk_label_set_attributes(label->gobj(), nullptr);
    label->get_style_context()->add_class("muted");
  }
  app::setAccessibleName(button, text);
}

Gtk::Button* makeNameLink(const std::string& text, bool underlined,
                          std::function<void()> onClick) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  auto* label = Gtk::make_managed<Gtk::Label>();
  label->set_ellipsize(Pango::ELLIPSIZE_END);
  label->set_xalign(0);
  button->add(*label);
  setNameLink(*button, text, underlined);
  button->set_relief(Gtk::RELIEF_NONE);
  button->get_style_context()->add_class("name-link");
  // The pointer handlers capture the button by reference, which holds because they are connected
  // to that same button's signals.
  showHandPointer(*button);
  button->signal_clicked().connect(std::move(onClick));
  return button;
}

}  // namespace vidaroradi::features
