#pragma once

// What the X server shows: pixels read from a shown window (or the whole screen) after GTK
// has drawn its next frame, never from widgets drawn onto a surface of the test's own.

#include <gdkmm/pixbuf.h>
#include <gdkmm/rectangle.h>
#include <gtkmm/widget.h>
#include <gtkmm/window.h>

#include <ostream>
#include <string>

namespace vidaroradi::testing::ui {

struct Rgb {
  int r = 0;
  int g = 0;
  int b = 0;
  bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rgb& colour);

// The window's content as the X server has it, once GTK has painted a frame of it.
Glib::RefPtr<Gdk::Pixbuf> captureWindow(Gtk::Window& window);
// The whole screen (the main window with any dialog over it), after a frame of every window.
Glib::RefPtr<Gdk::Pixbuf> captureScreen();

Rgb pixelAt(const Glib::RefPtr<Gdk::Pixbuf>& picture, int x, int y);

// Where the widget lies in its toplevel window's coordinates.
Gdk::Rectangle boundsInWindow(Gtk::Widget& widget);
// Where a shown window lies on the screen (its content area, without decoration).
Gdk::Rectangle boundsOnScreen(Gtk::Window& window);

// Saves a picture as PNG (for a person to look at).
void savePng(const Glib::RefPtr<Gdk::Pixbuf>& picture, const std::string& path);

}  // namespace vidaroradi::testing::ui
