#pragma once

// GTK for the UI tests: one initialisation per process (ctest runs one test per process).

namespace vidaroradi::testing::ui {

enum class GtkBridge {
  none,              // accessible names are read through ATK in the process alone
  accessibilityBus,  // GTK's bridge joins the accessibility bus (AccessibilityBus)
};

// Initialises GTK and gtkmm once; fails the process when there is no display. The first
// call decides about the bridge.
void ensureGtk(GtkBridge bridge = GtkBridge::none);

}  // namespace vidaroradi::testing::ui
