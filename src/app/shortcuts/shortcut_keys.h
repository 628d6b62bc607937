#pragma once

// The key handling of the main window: a key press that matches the shortcut table runs
// its action (see screen_actions.h) before the focused control sees the key.

#include <gtkmm/widget.h>
#include <gtkmm/window.h>

#include <sigc++/connection.h>

namespace vidaroradi::app {

class ShortcutKeys {
 public:
  // Listens on the root's window, from the moment the root is placed in one.
  explicit ShortcutKeys(Gtk::Widget& root);
  ~ShortcutKeys();
  ShortcutKeys(const ShortcutKeys&) = delete;
  ShortcutKeys& operator=(const ShortcutKeys&) = delete;

  // The table's action for a key press, or null when the key is no shortcut.
  static const char* actionFor(const GdkEventKey& event);

 private:
  void attach();

  Gtk::Widget& root_;
  Gtk::Window* window_ = nullptr;
  sigc::connection placed_;
  sigc::connection keys_;
};

}  // namespace vidaroradi::app
