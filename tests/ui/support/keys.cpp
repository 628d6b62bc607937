/*
 * Synthesises a key press and release for a symbol on a realised window. It looks the symbol up in
 * the display's keymap, picks a key and a Shift state that produce it, and appends both events to
 * GDK's event queue. settle then runs the main loop, which handles them like keys typed at the
 * keyboard.
 */
#include "ui/support/keys.h"

#include <gtk/gtk.h>

#include <stdexcept>
#include <string>

#include "ui/support/widgets.h"

namespace vidaroradi::testing::ui {
namespace {

// Builds one key event and appends it to the display's queue. send_event FALSE marks it as coming
// from the server rather than from another client, and the local event is freed once it is queued.
void put(GdkWindow* window, GdkEventType type, guint keyval, guint16 keycode, guint8 group,
         guint state) {
  GdkEvent* event = gdk_event_new(type);
  event->key.window = GDK_WINDOW(g_object_ref(window));
  event->key.send_event = FALSE;
  event->key.time = GDK_CURRENT_TIME;
  event->key.state = state;
  event->key.keyval = keyval;
  event->key.hardware_keycode = keycode;
  event->key.group = group;
  event->key.is_modifier = FALSE;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
  gdk_event_set_device(event, gdk_seat_get_keyboard(seat));
  gdk_display_put_event(gdk_window_get_display(window), event);
  gdk_event_free(event);
}

}  // namespace

void pressKey(Gtk::Window& window, guint keyval, GdkModifierType modifiers) {
  GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window.gobj()));
  if (!gdkWindow) throw std::runtime_error("The window is not realised");
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(gdkWindow));
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  if (!gdk_keymap_get_entries_for_keyval(keymap, keyval, &keys, &count) || count == 0) {
    throw std::runtime_error(std::string("No key for ") + gdk_keyval_name(keyval));
  }
  // The first key on the first two levels; the second level is reached with Shift.
  GdkKeymapKey key = keys[0];
  // Walking backwards leaves the lowest-index key of group 0 on level 0 or 1; when no key
  // qualifies, keys[0] is kept.
  for (gint i = count - 1; i >= 0; --i) {
    if (keys[i].group == 0 && keys[i].level <= 1) key = keys[i];
  }
  g_free(keys);
  guint state = modifiers;
  if (key.level == 1) state |= GDK_SHIFT_MASK;
  put(gdkWindow, GDK_KEY_PRESS, keyval, static_cast<guint16>(key.keycode),
      static_cast<guint8>(key.group), state);
  put(gdkWindow, GDK_KEY_RELEASE, keyval, static_cast<guint16>(key.keycode),
      static_cast<guint8>(key.group), state);
  settle();
}

}  // namespace vidaroradi::testing::ui
