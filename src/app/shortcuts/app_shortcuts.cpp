/*
 * Wires the window-wide actions into the screen-action mechanism. The constructor offers the
 * shortcuts window on the root at once; settings, back and new class reach the shell only when
 * offerShellActions is called.
 */
#include "app/shortcuts/app_shortcuts.h"

#include "app/app_services.h"
#include "app/router/routes.h"
#include "app/shortcuts/screen_actions.h"
#include "app/shortcuts/shortcuts_window.h"

namespace vidaroradi::app {

AppShortcuts::AppShortcuts(Gtk::Widget& root, ServiceContainer& services)
    : services_(services),
      keys_(root),
      history_(std::make_unique<NavigationHistory>(services.read(services::router))) {
  addScreenAction(root, actions::showShortcuts, [&root] { showShortcutsWindow(root); });
}

void AppShortcuts::offerShellActions(Gtk::Widget& shell,
                                     std::function<void(Gtk::Widget&)> createClass) {
  addScreenAction(shell, actions::settings,
                  [this] { services_.read(services::router)->go(Routes::settings); });
  // Back uses the history fed by the router read at construction, and does nothing when no earlier
  // location remains.
  addScreenAction(shell, actions::back, [this] { history_->back(); });
  addScreenAction(shell, actions::create,
                  [&shell, createClass = std::move(createClass)] { createClass(shell); });
}

}  // namespace vidaroradi::app
