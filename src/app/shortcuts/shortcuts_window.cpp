#include "app/shortcuts/shortcuts_window.h"

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "app/app_texts.h"
#include "app/shortcuts/shortcut_table.h"

namespace vidaroradi::app {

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
  if (auto* parent = dynamic_cast<Gtk::Window*>(view.get_toplevel())) {
    if (parent->get_is_toplevel()) gtk_window_set_transient_for(GTK_WINDOW(window), parent->gobj());
  }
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
