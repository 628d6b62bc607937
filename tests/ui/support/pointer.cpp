#include "ui/support/pointer.h"

#include <gdk/gdk.h>

#include "ui/support/input.h"
#include "ui/support/wait.h"
#include "ui/support/widgets.h"

#include <stdexcept>

namespace vidaroradi::testing::ui {

// Test events sent to the X server for the toplevel (gdk_test_simulate_button) are core
// events, which GDK does not select under XInput 2: they never arrived. The events are put
// into GDK's own queue instead, where the X server's events wait for the main loop.
void doubleClick(Gtk::Widget& widget) { queueClicks(widget, 2); }

void movePointerTo(Gtk::Widget& widget, int x, int y) {
  // A widget made a moment ago has its place once the window has laid it out.
  if (!waitUntil([&] { return widget.get_mapped() && widget.get_allocated_width() > 1; })) {
    throw std::runtime_error("The widget to point at is not shown");
  }
  int rootX = 0;
  int rootY = 0;
  const auto area = widget.get_allocation();
  // A widget without a window of its own has its allocation in its parent's window.
  int originX = x;
  int originY = y;
  if (!widget.get_has_window()) {
    originX += area.get_x();
    originY += area.get_y();
  }
  widget.get_window()->get_root_coords(originX, originY, rootX, rootY);
  GdkDisplay* display = gdk_display_get_default();
  gdk_device_warp(gdk_seat_get_pointer(gdk_display_get_default_seat(display)),
                  gdk_display_get_default_screen(display), rootX, rootY);
  gdk_display_sync(display);
  settleFor(std::chrono::milliseconds(100));
}

void movePointerOnto(Gtk::Widget& widget) {
  movePointerTo(widget, widget.get_allocated_width() / 2, widget.get_allocated_height() / 2);
}

}  // namespace vidaroradi::testing::ui
