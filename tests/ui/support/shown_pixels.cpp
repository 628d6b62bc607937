/*
 * Counts near-black pixels in a rectangle around a widget, read back from its toplevel's GdkWindow
 * after a 200 ms settle so that a frame has been drawn. The rectangle is clipped to the window on
 * every side.
 */
#include "ui/support/shown_pixels.h"

#include <gdk/gdk.h>
#include <gtk/gtk.h>
#include <gtkmm/container.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "ui/support/widgets.h"

namespace vidaroradi::testing::ui {

int darkPixelsShown(Gtk::Widget& widget, int margin) {
  settleFor(std::chrono::milliseconds(200));  // the frame clock draws on its own timer
  Gtk::Widget* top = widget.get_toplevel();
  GdkWindow* window = top ? gtk_widget_get_window(top->gobj()) : nullptr;
  if (!window || !widget.get_mapped()) throw std::runtime_error("The widget is not on screen");
  int x = 0;
  int y = 0;
  if (!widget.translate_coordinates(*top, 0, 0, x, y)) {
    throw std::runtime_error("The widget has no place in its window");
  }
  const int left = std::max(0, x - margin);
  const int topEdge = std::max(0, y - margin);
  // The size is clipped to the window: with a window 100 wide and a widget at x 90 that is 20
  // wide, margin 2 gives left 88 and width min(12, 24) = 12.
  const int width = std::min(gdk_window_get_width(window) - left,
                             widget.get_allocated_width() + 2 * margin);
  const int height = std::min(gdk_window_get_height(window) - topEdge,
                              widget.get_allocated_height() + 2 * margin);
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(window, left, topEdge, width, height);
  if (!pixbuf) throw std::runtime_error("Cannot read the window's pixels");
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  int dark = 0;
  for (int row = 0; row < height; ++row) {
    for (int col = 0; col < width; ++col) {
      // Rows advance by the row stride, which may include padding, and pixels by the channel
      // count, so any alpha channel is ignored.
      const guchar* p = pixels + row * stride + col * channels;
      if (p[0] < 60 && p[1] < 60 && p[2] < 60) ++dark;
    }
  }
  g_object_unref(pixbuf);
  return dark;
}

}  // namespace vidaroradi::testing::ui
