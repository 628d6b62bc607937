#pragma once

// What the X server shows of a widget: the pixels of the mapped window in the widget's
// area (plus a margin), read after a frame has been drawn.

#include <gtkmm/widget.h>

namespace vidaroradi::testing::ui {

// The number of near-black pixels (each channel below 60) shown in the widget's area grown
// by `margin` pixels on every side.
int darkPixelsShown(Gtk::Widget& widget, int margin = 2);

}  // namespace vidaroradi::testing::ui
