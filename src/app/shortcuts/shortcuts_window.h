#pragma once

// The window that lists every keyboard shortcut (Ctrl+? and F1), built from the shortcut
// table.

#include <gtkmm/widget.h>
#include <gtkmm/window.h>

#include <memory>

namespace vidaroradi::app {

// A new shortcuts window over the view's window; it closes on Escape and is destroyed when
// closed. Returns the window (for tests), owned by GTK.
Gtk::Window* showShortcutsWindow(Gtk::Widget& view);

}  // namespace vidaroradi::app
