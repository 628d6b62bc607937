#pragma once

// The accessibility bus as every desktop session has it: a session bus of this test's own
// with at-spi2-core's bus launcher on it, which starts the accessibility bus and its
// registry, and a listener registered for the events of every application, as a screen
// reader or the desktop shell registers. Made before the toolkit starts (ensureGtk(GtkBridge::accessibilityBus)); GTK's
// accessibility bridge then joins it as it does on a desktop. Both processes stop when it
// goes.

#include <gio/gio.h>
#include <glib.h>

#include "support/temp_dir.h"

namespace vidaroradi::testing::ui {

class AccessibilityBus {
 public:
  // Throws when a bus does not come up within a few seconds.
  AccessibilityBus();
  ~AccessibilityBus();
  AccessibilityBus(const AccessibilityBus&) = delete;
  AccessibilityBus& operator=(const AccessibilityBus&) = delete;

 private:
  TempDir runtimeDir_;
  GPid sessionBus_ = 0;
  GPid launcher_ = 0;
  GDBusConnection* listener_ = nullptr;  // registered for the events, as a screen reader is
};

}  // namespace vidaroradi::testing::ui
