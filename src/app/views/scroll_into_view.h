#pragma once

#include <gtkmm/widget.h>

namespace vidaroradi::app {

// Scrolls the nearest scrolled window around the widget so that the widget is visible, once
// it has its place (a row that has just been added has none yet). Nothing happens when the
// widget leaves or gets no place within a short time (it sits on a hidden tab).
void scrollIntoView(Gtk::Widget& widget);

}  // namespace vidaroradi::app
