#include "ui/support/gtk_session.h"

#include <gtk/gtk.h>
#include <gtkmm/main.h>

#include <cstdio>
#include <cstdlib>

namespace vidaroradi::testing::ui {

void ensureGtk(GtkBridge bridge) {
  static bool ready = false;
  if (ready) return;
  // Accessible names are read through ATK; the bridge to a screen reader is needed only
  // where a test runs the accessibility bus.
  if (bridge == GtkBridge::none) {
    g_setenv("NO_AT_BRIDGE", "1", TRUE);
  } else {
    g_unsetenv("NO_AT_BRIDGE");
  }
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fputs("UI tests need a display: run them under xvfb-run\n", stderr);
    std::abort();
  }
  Gtk::Main::init_gtkmm_internals();
  ready = true;
}

}  // namespace vidaroradi::testing::ui
