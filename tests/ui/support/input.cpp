#include "ui/support/input.h"

#include <gtk/gtk.h>
#include <gtkmm/container.h>

#include <initializer_list>
#include <stdexcept>

#include "support/test_main_loop.h"
#include "ui/support/wait.h"
#include "ui/support/widgets.h"

namespace vidaroradi::testing::ui {

namespace {

GdkSeat* seat() { return gdk_display_get_default_seat(gdk_display_get_default()); }

// The innermost visible window below the point (in the window's coordinates), as the
// windowing system would pick it for a pointer event; the point is made relative to it.
GdkWindow* windowAt(GdkWindow* window, int& x, int& y) {
  for (GList* l = gdk_window_peek_children(window); l; l = l->next) {
    auto* child = GDK_WINDOW(l->data);
    if (!gdk_window_is_visible(child)) continue;
    int cx = 0;
    int cy = 0;
    gdk_window_get_position(child, &cx, &cy);
    if (x >= cx && y >= cy && x < cx + gdk_window_get_width(child) &&
        y < cy + gdk_window_get_height(child)) {
      x -= cx;
      y -= cy;
      return windowAt(child, x, y);
    }
  }
  return window;
}

// Handled at once, or put at the end of GDK's event queue for the main loop, the way events
// from the X server wait there.
enum class Delivery { now, queued };

void deliver(GdkEvent* event, Delivery delivery = Delivery::now) {
  if (delivery == Delivery::queued) {
    gdk_display_put_event(gdk_display_get_default(), event);
  } else {
    gtk_main_do_event(event);
  }
  gdk_event_free(event);
}

void button(GdkEventType type, GdkWindow* window, int x, int y,
            Delivery delivery = Delivery::now) {
  GdkEvent* event = gdk_event_new(type);
  event->button.window = GDK_WINDOW(g_object_ref(window));
  event->button.send_event = TRUE;
  event->button.time = GDK_CURRENT_TIME;
  event->button.x = x;
  event->button.y = y;
  event->button.button = GDK_BUTTON_PRIMARY;
  event->button.state = type == GDK_BUTTON_RELEASE ? GDK_BUTTON1_MASK : 0;
  int rootX = 0;
  int rootY = 0;
  gdk_window_get_root_coords(window, x, y, &rootX, &rootY);
  event->button.x_root = rootX;
  event->button.y_root = rootY;
  gdk_event_set_device(event, gdk_seat_get_pointer(seat()));
  deliver(event, delivery);
}

// The pointer entering the window at the point, as the X server reports it when the pointer
// moves there: a button counts a release as a click only while the pointer is inside it.
void enter(GdkWindow* window, int x, int y, Delivery delivery) {
  GdkEvent* event = gdk_event_new(GDK_ENTER_NOTIFY);
  event->crossing.window = GDK_WINDOW(g_object_ref(window));
  event->crossing.send_event = TRUE;
  event->crossing.time = GDK_CURRENT_TIME;
  event->crossing.x = x;
  event->crossing.y = y;
  int rootX = 0;
  int rootY = 0;
  gdk_window_get_root_coords(window, x, y, &rootX, &rootY);
  event->crossing.x_root = rootX;
  event->crossing.y_root = rootY;
  event->crossing.mode = GDK_CROSSING_NORMAL;
  event->crossing.detail = GDK_NOTIFY_NONLINEAR;
  gdk_event_set_device(event, gdk_seat_get_pointer(seat()));
  deliver(event, delivery);
}

}  // namespace

void pressKey(Gtk::Widget& focused, guint keyval, GdkModifierType modifiers) {
  auto* toplevel = GTK_WIDGET(focused.get_toplevel()->gobj());
  if (!GTK_IS_WINDOW(toplevel) || !gtk_widget_is_focus(GTK_WIDGET(focused.gobj()))) {
    throw std::runtime_error("The widget to type into does not have the keyboard focus");
  }
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()),
                                    keyval, &keys, &count);
  const guint16 keycode = count > 0 ? static_cast<guint16>(keys[0].keycode) : 0;
  g_free(keys);
  for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
    GdkEvent* event = gdk_event_new(type);
    event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(toplevel)));
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.keyval = keyval;
    event->key.state = modifiers;
    event->key.hardware_keycode = keycode;
    gdk_event_set_device(event, gdk_seat_get_keyboard(seat()));
    deliver(event);
  }
  settle();
}

namespace {

// Where the widget lies in its toplevel, and how large it is.
struct Placement {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Placement&) const = default;
};

Placement placementOf(Gtk::Widget& widget) {
  Placement placement{0, 0, widget.get_allocated_width(), widget.get_allocated_height()};
  widget.translate_coordinates(*widget.get_toplevel(), 0, 0, placement.x, placement.y);
  return placement;
}

// A widget is mapped as soon as its page is shown, but it gets its place only at the next
// layout of its window (a 1 × 1 allocation until then); on a busy machine a click computed
// in between lands somewhere else. Waits until the place has come and stays for one more
// round of the main loop.
void waitForLayout(Gtk::Widget& widget) {
  Placement last = placementOf(widget);
  const bool laidOut = waitUntil([&] {
    runMainLoopFor(std::chrono::milliseconds(20));
    const Placement now = placementOf(widget);
    const bool stable = now == last && now.width > 1 && now.height > 1;
    last = now;
    return stable;
  });
  if (!laidOut) throw std::runtime_error("The widget to click got no place in its window");
}

void clicks(Gtk::Widget& widget, int x, int y, int count, Delivery delivery) {
  auto* toplevel = GTK_WIDGET(widget.get_toplevel()->gobj());
  int wx = 0;
  int wy = 0;
  if (!GTK_IS_WINDOW(toplevel) || !gtk_widget_get_mapped(GTK_WIDGET(widget.gobj())) ||
      !gtk_widget_translate_coordinates(GTK_WIDGET(widget.gobj()), toplevel, x, y, &wx, &wy)) {
    throw std::runtime_error("The widget to click is not shown");
  }
  GdkWindow* window = windowAt(gtk_widget_get_window(toplevel), wx, wy);
  enter(window, wx, wy, delivery);
  for (int i = 0; i < count; ++i) {
    button(GDK_BUTTON_PRESS, window, wx, wy, delivery);
    if (i == 1) button(GDK_2BUTTON_PRESS, window, wx, wy, delivery);
    button(GDK_BUTTON_RELEASE, window, wx, wy, delivery);
  }
  settle();
}

}  // namespace

void clickAt(Gtk::Widget& widget, int x, int y, int count) {
  waitForLayout(widget);
  clicks(widget, x, y, count, Delivery::now);
}

void queueClicks(Gtk::Widget& widget, int count) {
  waitForLayout(widget);
  clicks(widget, widget.get_allocated_width() / 2, widget.get_allocated_height() / 2, count,
         Delivery::queued);
}

void clickOn(Gtk::Widget& widget, int count) {
  waitForLayout(widget);
  clicks(widget, widget.get_allocated_width() / 2, widget.get_allocated_height() / 2, count,
         Delivery::now);
}

}  // namespace vidaroradi::testing::ui
