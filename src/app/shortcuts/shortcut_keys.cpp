#include "app/shortcuts/shortcut_keys.h"

#include <gtk/gtk.h>

#include <sstream>
#include <string>

#include "app/shortcuts/screen_actions.h"
#include "app/shortcuts/shortcut_table.h"

namespace vidaroradi::app {

ShortcutKeys::ShortcutKeys(Gtk::Widget& root) : root_(root) {
  placed_ = root_.signal_hierarchy_changed().connect([this](Gtk::Widget*) { attach(); });
  attach();
}

ShortcutKeys::~ShortcutKeys() {
  placed_.disconnect();
  keys_.disconnect();
}

void ShortcutKeys::attach() {
  auto* window = dynamic_cast<Gtk::Window*>(root_.get_toplevel());
  if (window == window_) return;
  keys_.disconnect();
  window_ = window;
  if (!window_) return;
  // Before the window's own handler, which hands the key to the focused control.
  keys_ = window_->signal_key_press_event().connect(
      [this](GdkEventKey* event) {
        const char* action = actionFor(*event);
        return action && activateScreenAction(root_, action);
      },
      false);
}

const char* ShortcutKeys::actionFor(const GdkEventKey& event) {
  // The modifiers that produced the symbol do not count: Ctrl+? is Ctrl+Shift+ß on a German
  // keyboard and Ctrl+Shift+/ on an English one, and both give "?" with Ctrl.
  guint keyval = event.keyval;
  GdkModifierType consumed = GdkModifierType(0);
  GdkKeymap* keymap = gdk_keymap_get_for_display(
      event.window ? gdk_window_get_display(event.window) : gdk_display_get_default());
  gdk_keymap_translate_keyboard_state(keymap, event.hardware_keycode,
                                      GdkModifierType(event.state), event.group, &keyval,
                                      nullptr, nullptr, &consumed);
  const auto modifiers = event.state & gtk_accelerator_get_default_mod_mask() & ~consumed;
  keyval = gdk_keyval_to_lower(keyval);
  for (const auto& shortcut : shortcutTable()) {
    if (shortcut.action.empty()) continue;
    std::istringstream accelerators(shortcut.accelerators);
    std::string accelerator;
    while (accelerators >> accelerator) {
      guint key = 0;
      GdkModifierType mods = GdkModifierType(0);
      gtk_accelerator_parse(accelerator.c_str(), &key, &mods);
      if (key != 0 && gdk_keyval_to_lower(key) == keyval && static_cast<guint>(mods) == modifiers) {
        return shortcut.action.c_str();
      }
    }
  }
  return nullptr;
}

}  // namespace vidaroradi::app
