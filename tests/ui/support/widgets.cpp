/*
 * Finds widgets across all visible toplevel windows by their ATK accessible name and drives them
 * by calling their handlers directly (clicked, set_text, activate), without sending input events.
 * A recursive walk over visible widgets underlies every lookup. findAll collects the name matches,
 * find narrows them to one, and get turns none into an exception that lists the labels shown. Each
 * action ends with settle, so the main loop has handled its effects before the test goes on.
 */
#include "ui/support/widgets.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "support/test_main_loop.h"
#include "ui/support/capture.h"

namespace vidaroradi::testing::ui {

namespace {

// A hidden widget is skipped together with its whole subtree, and visit runs on a parent before
// its children, so every result comes in tree order.
void walk(GtkWidget* widget, const std::function<void(GtkWidget*)>& visit) {
  if (!gtk_widget_get_visible(widget)) return;
  visit(widget);
  if (GTK_IS_CONTAINER(widget)) {
    // forall, not foreach: a dialog's buttons are internal children.
    std::vector<GtkWidget*> children;
    gtk_container_forall(
        GTK_CONTAINER(widget),
        [](GtkWidget* child, gpointer data) {
          static_cast<std::vector<GtkWidget*>*>(data)->push_back(child);
        },
        &children);
    for (auto* child : children) walk(child, visit);
  }
}

void walkWindows(const std::function<void(GtkWidget*)>& visit) {
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* l = toplevels; l; l = l->next) walk(GTK_WIDGET(l->data), visit);
  // Only the list is freed; it holds no references to the windows.
  g_list_free(toplevels);
}

std::string accessibleName(GtkWidget* widget) {
  AtkObject* accessible = gtk_widget_get_accessible(widget);
  const char* name = accessible ? atk_object_get_name(accessible) : nullptr;
  // Empty when the widget has no accessible or no name, so such widgets never match a non-empty
  // name.
  return name ? name : "";
}

Gtk::Entry& focusedEntry() {
  Gtk::Entry* found = nullptr;
  walkWindows([&](GtkWidget* w) {
    // When several entries report focus, the last one in walk order wins.
    if (GTK_IS_ENTRY(w) && gtk_widget_is_focus(w)) found = Glib::wrap(GTK_ENTRY(w));
  });
  if (!found) throw std::runtime_error("No entry has the focus");
  return *found;
}

}  // namespace

void settle() {
  // Syncing waits until the X server has handled every request; work done in one round can queue
  // more, which the next round picks up.
  for (int i = 0; i < 3; ++i) {
    if (auto* display = gdk_display_get_default()) gdk_display_sync(display);
    settleMainLoop();
  }
}

void settleFor(std::chrono::milliseconds duration) {
  runMainLoopFor(duration);
  settle();
}

std::vector<Gtk::Widget*> findAll(const std::string& name) {
  std::vector<GtkWidget*> found;
  walkWindows([&](GtkWidget* w) {
    // Windows are never matched: a window named like a control inside it would otherwise hide that
    // control through the ancestor check below.
    if (GTK_IS_WINDOW(w) || accessibleName(w) != name) return;
    // The label inside a named button carries the same name: the button stands for both.
    for (GtkWidget* a = gtk_widget_get_parent(w); a; a = gtk_widget_get_parent(a)) {
      if (std::find(found.begin(), found.end(), a) != found.end()) return;
    }
    found.push_back(w);
  });
  std::vector<Gtk::Widget*> widgets;
  for (auto* w : found) widgets.push_back(Glib::wrap(w));
  return widgets;
}

Gtk::Widget* find(const std::string& name) {
  auto all = findAll(name);
  // Zero or one match is returned as it is, without the label filter.
  if (all.size() <= 1) return all.empty() ? nullptr : all.front();
  // A control and a label with the same text (a field named after its dialog's title): the
  // control is what a user would operate.
  std::vector<Gtk::Widget*> controls;
  for (auto* w : all) {
    if (!dynamic_cast<Gtk::Label*>(w)) controls.push_back(w);
  }
  // An entry and a label both named Titel leave one control, the entry; two entries of one name
  // reach the failure, which still returns the first match.
  if (controls.size() == 1) return controls.front();
  ADD_FAILURE() << all.size() << " widgets are named \"" << name << "\"";
  return all.front();
}

Gtk::Widget& get(const std::string& name) {
  auto* widget = find(name);
  if (!widget) {
    std::string shown;
    for (const auto& t : visibleLabelTexts()) shown += "\n  " + t;
    throw std::runtime_error("No visible widget is named \"" + name + "\"; labels shown:" + shown);
  }
  return *widget;
}

bool isShown(const std::string& name) { return !findAll(name).empty(); }

void click(const std::string& name) {
  // A label inside a button carries the same name; the button is the one to press.
  Gtk::Button* button = nullptr;
  for (auto* w : findAll(name)) {
    // The last button among the matches is taken; other widgets, such as the label inside it, are
    // passed over.
    if (auto* b = dynamic_cast<Gtk::Button*>(w)) button = b;
  }
  if (!button) throw std::runtime_error("No visible button is named \"" + name + "\"");
  if (!button->is_sensitive()) throw std::runtime_error("Button \"" + name + "\" is disabled");
  button->clicked();
  settle();
}

void typeText(const std::string& name, const std::string& text) {
  auto* entry = dynamic_cast<Gtk::Entry*>(&get(name));
  if (!entry) throw std::runtime_error("\"" + name + "\" is not a text field");
  // Focus comes first, as when a user clicks into the field; then the whole text is replaced at
  // once, without key events.
  entry->grab_focus();
  entry->set_text(text);
  settle();
}

void typeIntoFocused(const std::string& text) {
  focusedEntry().set_text(text);
  settle();
}

void pressEnter(const std::string& name) {
  // Emits the widget's activation signal, as Enter does in an entry; a widget without one is left
  // unchanged.
  gtk_widget_activate(get(name).gobj());
  settle();
}

void pressEnterInFocused() {
  gtk_widget_activate(GTK_WIDGET(focusedEntry().gobj()));
  settle();
}

std::string labelText(const std::string& name) {
  auto* label = dynamic_cast<Gtk::Label*>(&get(name));
  if (!label) throw std::runtime_error("\"" + name + "\" is not a label");
  return label->get_text();
}

std::vector<std::string> labelTexts(Gtk::Widget& root) {
  std::vector<std::string> texts;
  walk(root.gobj(), [&](GtkWidget* w) {
    // Unlike visibleLabelTexts, this walks only root's subtree; both skip labels below hidden
    // containers.
    if (GTK_IS_LABEL(w)) texts.emplace_back(gtk_label_get_text(GTK_LABEL(w)));
  });
  return texts;
}

std::vector<std::string> visibleLabelTexts() {
  std::vector<std::string> texts;
  walkWindows([&](GtkWidget* w) {
    if (GTK_IS_LABEL(w)) texts.emplace_back(gtk_label_get_text(GTK_LABEL(w)));
  });
  return texts;
}

std::vector<Gtk::Window*> openDialogs(const Gtk::Window& main) {
  std::vector<Gtk::Window*> dialogs;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* l = toplevels; l; l = l->next) {
    auto* w = GTK_WIDGET(l->data);
    // Only visible windows of type GTK_WINDOW_TOPLEVEL count, so popups such as menus and tooltips
    // are left out.
    if (w != GTK_WIDGET(main.gobj()) && gtk_widget_get_visible(w) &&
        gtk_window_get_window_type(GTK_WINDOW(w)) == GTK_WINDOW_TOPLEVEL) {
      dialogs.push_back(Glib::wrap(GTK_WINDOW(w)));
    }
  }
  g_list_free(toplevels);
  return dialogs;
}

void saveScreenshot(Gtk::Window& window, const std::string& path) {
  savePng(captureWindow(window), path);
}

}  // namespace vidaroradi::testing::ui
