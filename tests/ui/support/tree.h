#pragma once

// Finding widgets of a type in the widget tree, for tests that look at a screen's own state.

#include <gtkmm/container.h>
#include <gtkmm/widget.h>

#include <vector>

namespace vidaroradi::testing::ui {

template <class T>
T* ancestorOf(Gtk::Widget& widget) {
  for (Gtk::Widget* w = &widget; w; w = w->get_parent()) {
    if (auto* found = dynamic_cast<T*>(w)) return found;
  }
  return nullptr;
}

template <class T>
void collect(Gtk::Widget& root, std::vector<T*>& out) {
  if (auto* found = dynamic_cast<T*>(&root)) out.push_back(found);
  if (auto* container = dynamic_cast<Gtk::Container*>(&root)) {
    for (auto* child : container->get_children()) collect(*child, out);
  }
}

template <class T>
std::vector<T*> descendantsOf(Gtk::Widget& root) {
  std::vector<T*> out;
  collect(root, out);
  return out;
}

}  // namespace vidaroradi::testing::ui
