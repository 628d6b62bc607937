#include "ui/support/pointer.h"

#include <gdk/gdk.h>
#include <gtk/gtk.h>
#include <gtkmm/container.h>

#include <stdexcept>

#include "ui/support/widgets.h"

namespace vidaroradi::testing::ui {

void doubleClick(Gtk::Widget& widget) {
  Gtk::Widget* top = widget.get_toplevel();
  GdkWindow* window = top ? gtk_widget_get_window(top->gobj()) : nullptr;
  if (!window || !widget.get_mapped()) throw std::runtime_error("The widget is not on screen");
  const auto area = widget.get_allocation();
  int x = 0;
  int y = 0;
  if (!widget.translate_coordinates(*top, area.get_width() / 2, area.get_height() / 2, x, y)) {
    throw std::runtime_error("The widget has no place in its window");
  }
  int rootX = 0;
  int rootY = 0;
  gdk_window_get_root_coords(window, x, y, &rootX, &rootY);
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(window)));
  gdk_device_warp(pointer, gdk_window_get_screen(window), rootX, rootY);
  settle();
  for (int i = 0; i < 2; ++i) {
    gdk_test_simulate_button(window, x, y, 1, GdkModifierType(0), GDK_BUTTON_PRESS);
    gdk_test_simulate_button(window, x, y, 1, GdkModifierType(0), GDK_BUTTON_RELEASE);
  }
  settle();
}

}  // namespace vidaroradi::testing::ui
