#pragma once

// The program's keyboard shortcuts: the one table that the key handling and the shortcuts
// window both read. A new shortcut is one line in shortcut_table.cpp (and its action offered
// by the screens it concerns).

#include <string>
#include <vector>

namespace vidaroradi::app {

struct Shortcut {
  // One or more accelerators in GTK's notation, separated by blanks ("<Primary>question F1").
  std::string accelerators;
  // A name from app::actions; empty for a key that the focused control handles itself,
  // listed only so that the shortcuts window tells of it.
  std::string action;
  std::string title;   // what the shortcuts window shows
  std::string group;   // the window's group heading
};

const std::vector<Shortcut>& shortcutTable();

}  // namespace vidaroradi::app
