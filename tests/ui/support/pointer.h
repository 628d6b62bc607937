#pragma once

// Clicks that arrive as a user's do: the button events wait in the event queue like those
// from the X server and reach the input window under the pointer, so GTK delivers them only
// to a widget that takes input at that moment (an insensitive button swallows them).

#include <gtkmm/widget.h>

namespace vidaroradi::testing::ui {

// Two clicks in a row on the widget's centre, both sent before the program has handled the
// first: a double click. Settles afterwards.
void doubleClick(Gtk::Widget& widget);

}  // namespace vidaroradi::testing::ui
