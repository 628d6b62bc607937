#pragma once

// Finding and driving controls the way a user (and assistive technology) does: by their
// accessible name, in every visible window of the process, dialogs included.

#include <gtkmm/widget.h>

#include <chrono>
#include <string>
#include <vector>

namespace vidaroradi::testing::ui {

// Runs the main loop until nothing is pending, also after the X server has answered.
void settle();
// Runs the main loop for a while (timers due in it fire), then settles.
void settleFor(std::chrono::milliseconds duration);

// Visible widgets with this accessible name; labels are named by their text.
std::vector<Gtk::Widget*> findAll(const std::string& name);
// The one visible widget with this name, or null (fails the test when there are several).
Gtk::Widget* find(const std::string& name);
// As find, but fails the test (throws) when there is none.
Gtk::Widget& get(const std::string& name);
bool isShown(const std::string& name);

// Clicks the named button (it must be enabled), then settles.
void click(const std::string& name);
// Replaces the text of the named (or the focused) entry as if typed, then settles.
void typeText(const std::string& name, const std::string& text);
void typeIntoFocused(const std::string& text);
// Presses Enter in the named (or the focused) widget, then settles.
void pressEnter(const std::string& name);
void pressEnterInFocused();

// The text of the named label.
std::string labelText(const std::string& name);
// The texts of all visible labels below a widget, in tree order.
std::vector<std::string> labelTexts(Gtk::Widget& root);
// All visible labels in all windows.
std::vector<std::string> visibleLabelTexts();

// The visible windows of the process besides the main one (open dialogs).
std::vector<Gtk::Window*> openDialogs(const Gtk::Window& main);

// Saves a PNG of a window, for a person to look at.
void saveScreenshot(Gtk::Window& window, const std::string& path);

}  // namespace vidaroradi::testing::ui
