#pragma once

// Real input events for the UI tests: key presses and pointer clicks made as GDK events and
// delivered the way GTK delivers those from the X server, so that controls react through
// their own handlers (a calendar's arrows, its keys, a double click).

#include <gdk/gdk.h>
#include <gtkmm/widget.h>

namespace vidaroradi::testing::ui {

// Presses and releases a key in the widget's window; the widget must have the keyboard focus
// there (throws otherwise). Settles afterwards.
void pressKey(Gtk::Widget& focused, guint keyval, GdkModifierType modifiers = GdkModifierType(0));

// Clicks (press and release of the first button) at a point given in the widget's
// coordinates, on whatever window lies there. count 2 makes it a double click. Settles.
void clickAt(Gtk::Widget& widget, int x, int y, int count = 1);
// At the middle of the widget.
void clickOn(Gtk::Widget& widget, int count = 1);
// `count` clicks at the middle of the widget, all put into the event queue before the main
// loop handles the first (as a fast double click arrives from the X server). Settles.
void queueClicks(Gtk::Widget& widget, int count);

}  // namespace vidaroradi::testing::ui
