#include "app/shortcuts/screen_actions.h"

#include <giomm/simpleaction.h>
#include <giomm/simpleactiongroup.h>
#include <gtk/gtk.h>

namespace vidaroradi::app {
namespace {

constexpr const char* prefix = "screen";

struct Found {
  GtkWidget* widget = nullptr;
  int depth = -1;
};

bool offers(GtkWidget* widget, const char* name) {
  GActionGroup* group = gtk_widget_get_action_group(widget, prefix);
  if (!group) return false;
  // GTK hands down a widget's groups to everything inside it: a group that the parent also
  // finds is not the widget's own, and counting it would let any deep widget of the page run
  // an outer action (the root's "new class" instead of the students tab's "new student").
  GtkWidget* parent = gtk_widget_get_parent(widget);
  if (parent && gtk_widget_get_action_group(parent, prefix) == group) return false;
  return g_action_group_has_action(group, name) && g_action_group_get_action_enabled(group, name);
}

// Depth first through the mapped widgets only: a hidden tab's actions never run.
void search(GtkWidget* widget, const char* name, int depth, Found& found) {
  if (!gtk_widget_get_mapped(widget)) return;
  if (depth > found.depth && offers(widget, name)) found = {widget, depth};
  if (!GTK_IS_CONTAINER(widget)) return;
  struct Step {
    const char* name;
    int depth;
    Found* found;
  } step{name, depth + 1, &found};
  gtk_container_forall(
      GTK_CONTAINER(widget),
      [](GtkWidget* child, gpointer data) {
        auto* s = static_cast<Step*>(data);
        search(child, s->name, s->depth, *s->found);
      },
      &step);
}

}  // namespace

void addScreenAction(Gtk::Widget& widget, const std::string& name,
                     std::function<void()> activate) {
  GActionGroup* existing = gtk_widget_get_action_group(widget.gobj(), prefix);
  Glib::RefPtr<Gio::SimpleActionGroup> group;
  if (existing && G_IS_SIMPLE_ACTION_GROUP(existing)) {
    group = Glib::wrap(G_SIMPLE_ACTION_GROUP(existing), true);
  } else {
    group = Gio::SimpleActionGroup::create();
    widget.insert_action_group(prefix, group);
  }
  group->remove_action(name);
  group->add_action(name, [activate = std::move(activate)] { activate(); });
}

bool activateScreenAction(Gtk::Widget& root, const std::string& name) {
  Found found;
  search(root.gobj(), name.c_str(), 0, found);
  if (!found.widget) return false;
  g_action_group_activate_action(gtk_widget_get_action_group(found.widget, prefix), name.c_str(),
                                 nullptr);
  return true;
}

}  // namespace vidaroradi::app
