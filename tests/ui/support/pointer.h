#pragma once

// Clicks that arrive as a user's do: the button events wait in the event queue like those
// from the X server and reach the input window under the pointer, so GTK delivers them only
// to a widget that takes input at that moment (an insensitive button swallows them).

#include <gtkmm/widget.h>

namespace vidaroradi::testing::ui {

// Two clicks in a row on the widget's centre, both sent before the program has handled the
// first: a double click. Settles afterwards.
void doubleClick(Gtk::Widget& widget);

// Moves the X server's own pointer onto a point given in the widget's coordinates (as a
// hand on the mouse does): the windows under it hear of it from the server, so hover looks
// and tooltips follow. Settles for a moment afterwards.
void movePointerTo(Gtk::Widget& widget, int x, int y);
// Onto the middle of the widget.
void movePointerOnto(Gtk::Widget& widget);

}  // namespace vidaroradi::testing::ui
