#pragma once

// What a keyboard shortcut does depends on the screen: Ctrl+N adds a student on the students
// tab and a subject on the subjects tab. Screens offer such actions by name on one of their
// widgets; a shortcut runs the action of the innermost widget on screen that offers it, and
// the root's when no screen does.

#include <gtkmm/widget.h>

#include <functional>
#include <string>

namespace vidaroradi::app {

// The names of the actions the shortcuts trigger.
namespace actions {
inline constexpr const char* showShortcuts = "shortcuts";
inline constexpr const char* create = "new";
inline constexpr const char* report = "report";
inline constexpr const char* back = "back";
inline constexpr const char* settings = "settings";
inline constexpr const char* find = "find";
inline constexpr const char* exportGrades = "export";
inline constexpr const char* firstTab = "tab1";
inline constexpr const char* secondTab = "tab2";
inline constexpr const char* thirdTab = "tab3";
inline constexpr const char* absent = "absent";
inline constexpr const char* undo = "undo";
}  // namespace actions

// Offers the action on the widget while it is on screen (mapped), replacing an action of the
// same name there. The callback must not outlive what it captures: capture the widget or
// what it owns.
void addScreenAction(Gtk::Widget& widget, const std::string& name, std::function<void()> activate);

// Runs the action of the deepest mapped widget under the root that offers it; false when
// none does.
bool activateScreenAction(Gtk::Widget& root, const std::string& name);

}  // namespace vidaroradi::app
