#include "app/shortcuts/shortcuts_window.h"

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "app/app_texts.h"
#include "app/shortcuts/shortcut_table.h"
#include "app/views/form_dialog.h"

namespace vidaroradi::app {

namespace {

void centreOnMainWindow(GtkWidget* window, GdkRectangle* size, gpointer) {
  GtkWindow* parent = gtk_window_get_transient_for(GTK_WINDOW(window));
  if (!parent) return;
  int x = 0, y = 0, width = 0, height = 0;
  gtk_window_get_position(parent, &x, &y);
  gtk_window_get_size(parent, &width, &height);
  gtk_window_move(GTK_WINDOW(window), x + (width - size->width) / 2,
                  y + (height - size->height) / 2);
}

}  // namespace

Gtk::Window* showShortcutsWindow(Gtk::Widget& view) {
  // The shortcuts widgets have no gtkmm wrappers; they are built through their properties.
  GtkWidget* window = GTK_WIDGET(g_object_new(GTK_TYPE_SHORTCUTS_WINDOW, "modal", TRUE,
                                              "title", appTexts().shortcutsTitle().c_str(),
                                              nullptr));
  GtkWidget* section = GTK_WIDGET(g_object_new(GTK_TYPE_SHORTCUTS_SECTION, "section-name",
                                               "shortcuts", "visible", TRUE, nullptr));
  // Groups in the order the table first names them.
  std::vector<std::pair<std::string, GtkWidget*>> groups;
  for (const auto& shortcut : shortcutTable()) {
    GtkWidget* group = nullptr;
    for (const auto& [title, widget] : groups) {
      if (title == shortcut.group) group = widget;
    }
    if (!group) {
      group = GTK_WIDGET(g_object_new(GTK_TYPE_SHORTCUTS_GROUP, "title", shortcut.group.c_str(),
                                      "visible", TRUE, nullptr));
      gtk_container_add(GTK_CONTAINER(section), group);
      groups.emplace_back(shortcut.group, group);
    }
    GtkWidget* entry = GTK_WIDGET(g_object_new(
        GTK_TYPE_SHORTCUTS_SHORTCUT, "accelerator", shortcut.accelerators.c_str(), "title",
        shortcut.title.c_str(), "visible", TRUE, nullptr));
    gtk_container_add(GTK_CONTAINER(group), entry);
  }
  gtk_container_add(GTK_CONTAINER(window), section);
  placeDialogOver(*Glib::wrap(GTK_WINDOW(window)), view);
  // The window takes its final size only after it is shown (its sections are laid out late),
  // so it is centred again on its main window whenever its size changes.
  g_signal_connect(window, "size-allocate", G_CALLBACK(centreOnMainWindow), nullptr);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(window), TRUE);
  // Closing destroys it; a window that is only hidden would be shown stale next time.
  g_signal_connect(window, "delete-event", G_CALLBACK(+[](GtkWidget* w, GdkEvent*, gpointer) {
                     gtk_widget_destroy(w);
                     return TRUE;
                   }),
                   nullptr);
  gtk_widget_show(window);
  return Glib::wrap(GTK_WINDOW(window));
}

}  // namespace vidaroradi::app
