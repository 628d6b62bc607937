#pragma once

// Key presses as the window gets them from the X server: a key event for the key that
// produces the symbol (with Shift where the keyboard needs it), put into GDK's event queue for
// the window and handled by the main loop like any typed key.

#include <gdk/gdk.h>
#include <gtkmm/window.h>

namespace vidaroradi::testing::ui {

// Presses and releases the key of `keyval` with the modifiers in the window, then settles.
// Throws when the keyboard has no key for the symbol.
void pressKey(Gtk::Window& window, guint keyval, GdkModifierType modifiers = GdkModifierType(0));

}  // namespace vidaroradi::testing::ui
