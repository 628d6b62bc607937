#pragma once

// The keyboard shortcuts of the main window and the actions that hold on every page: the
// shortcuts window, the settings, going back and creating a class. Screens add their own
// (screen_actions.h), which take precedence where they are shown.

#include <gtkmm/widget.h>

#include <functional>
#include <memory>

#include "app/shortcuts/navigation_history.h"
#include "app/shortcuts/shortcut_keys.h"

namespace vidaroradi::app {

class ServiceContainer;

class AppShortcuts {
 public:
  // The shortcuts window is offered on the root at once.
  AppShortcuts(Gtk::Widget& root, ServiceContainer& services);

  // Offers settings, back and "new class" on the shell, which is shown only while the data
  // are open.
  void offerShellActions(Gtk::Widget& shell, std::function<void(Gtk::Widget&)> createClass);

  NavigationHistory& history() { return *history_; }

 private:
  ServiceContainer& services_;
  ShortcutKeys keys_;
  std::unique_ptr<NavigationHistory> history_;
};

}  // namespace vidaroradi::app
