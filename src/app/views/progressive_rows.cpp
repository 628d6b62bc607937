#include "app/views/progressive_rows.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace vidaroradi::app {

std::size_t rowsOnOneScreen(int rowHeight) {
  // The tallest shown window, which the list cannot outgrow; before any is shown, the
  // tallest monitor.
  int tallest = 0;
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w; w = w->next) {
    auto* widget = GTK_WIDGET(w->data);
    if (gtk_widget_get_mapped(widget)) tallest = std::max(tallest, gtk_widget_get_allocated_height(widget));
  }
  g_list_free(windows);
  if (GdkDisplay* display = tallest > 1 ? nullptr : gdk_display_get_default()) {
    for (int m = 0; m < gdk_display_get_n_monitors(display); ++m) {
      GdkRectangle area;
      gdk_monitor_get_geometry(gdk_display_get_monitor(display, m), &area);
      tallest = std::max(tallest, area.height);
    }
  }
  if (tallest <= 1) tallest = 1080;
  return static_cast<std::size_t>(tallest / std::max(1, rowHeight) + 1);
}

}  // namespace vidaroradi::app
