/*
 * Places the project's view in the hidden main window on a black background and shows the window
 * only from the view's first-frame signal, so nothing appears before the application has drawn its
 * first frame.
 */
#include "view_host.h"

namespace vidaroradi::runner {

namespace {

void onFirstFrame(GtkWidget* view, gpointer) { gtk_widget_show(gtk_widget_get_toplevel(view)); }

}  // namespace

GtkWidget* hostApplicationView(GtkWindow* window, VidaroradiProject* project,
                               const std::function<void(VidaroradiRegistry*)>& registerServices) {
  GtkWidget* view = vidaroradi_view_new(project);
  GdkRGBA black = {0, 0, 0, 1};
  gtk_widget_override_background_color(view, GTK_STATE_FLAG_NORMAL, &black);
  gtk_widget_show(view);
  gtk_container_add(GTK_CONTAINER(window), view);

  // The window stays hidden until the application has drawn its first frame.
  g_signal_connect(view, "first-frame", G_CALLBACK(onFirstFrame), nullptr);
  gtk_widget_realize(view);
  // The registry is handed out only after the first-frame handler is connected and the view
  // realized.
  registerServices(vidaroradi_view_get_registry(view));
  gtk_widget_grab_focus(view);
  return view;
}

}  // namespace vidaroradi::runner
