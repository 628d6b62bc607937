#pragma once

// Driving the controls inside one part of the window (a dialog, a row), where the same name
// also appears elsewhere ("Wiederherstellen" on a row and in its confirmation).

#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ui/support/tree.h"
#include "ui/support/widgets.h"

namespace vidaroradi::testing::ui {

inline std::string nameOf(Gtk::Widget& widget) {
  auto accessible = widget.get_accessible();
  return accessible ? accessible->get_name().raw() : std::string();
}

// The visible buttons below root with this accessible name.
inline std::vector<Gtk::Button*> buttonsWithin(Gtk::Widget& root, const std::string& name) {
  std::vector<Gtk::Button*> found;
  for (auto* button : descendantsOf<Gtk::Button>(root)) {
    if (button->is_visible() && nameOf(*button) == name) found.push_back(button);
  }
  return found;
}

inline void clickWithin(Gtk::Widget& root, const std::string& name) {
  auto found = buttonsWithin(root, name);
  if (found.size() != 1) {
    throw std::runtime_error(std::to_string(found.size()) + " buttons named \"" + name + "\"");
  }
  if (!found.front()->is_sensitive()) throw std::runtime_error("\"" + name + "\" is disabled");
  found.front()->clicked();
  settle();
}

// The dialog open over the main window; fails the test unless there is exactly one.
inline Gtk::Window& theDialog(const Gtk::Window& main) {
  auto dialogs = openDialogs(main);
  if (dialogs.size() != 1) {
    throw std::runtime_error(std::to_string(dialogs.size()) + " dialogs are open");
  }
  return *dialogs.front();
}

inline bool hasLabel(Gtk::Widget& root, const std::string& text) {
  for (const auto& shown : labelTexts(root)) {
    if (shown == text) return true;
  }
  return false;
}

}  // namespace vidaroradi::testing::ui
