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
  auto window = widget.get_window();
  if (!window) return;
  if (hand) window->set_cursor(Gdk::Cursor::create(widget.get_display(), "pointer"));
  else window->set_cursor();
}

}  // namespace

void showHandPointer(Gtk::Button& button) {
  button.signal_enter_notify_event().connect([&button](GdkEventCrossing*) {
    setPointer(button, true);
    return false;
  });
  button.signal_leave_notify_event().connect([&button](GdkEventCrossing*) {
    setPointer(button, false);
    return false;
  });
}

Gtk::Button* makeNameLink(const std::string& text, bool underlined,
                          std::function<void()> onClick) {
  auto* button = Gtk::make_managed<Gtk::Button>();
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_ellipsize(Pango::ELLIPSIZE_END);
  label->set_xalign(0);
  if (underlined) {
    Pango::AttrList attributes;
    auto underline = Pango::Attribute::create_attr_underline(Pango::UNDERLINE_SINGLE);
    attributes.insert(underline);
    label->set_attributes(attributes);
  } else {
    label->get_style_context()->add_class("muted");
  }
  button->add(*label);
  button->set_relief(Gtk::RELIEF_NONE);
  button->get_style_context()->add_class("name-link");
  app::setAccessibleName(*button, text);
  showHandPointer(*button);
  button->signal_clicked().connect(std::move(onClick));
  return button;
}

}  // namespace vidaroradi::features
