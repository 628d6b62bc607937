#pragma once

// Holds the main window's closing back while an automatic backup of changes is still due:
// a small window says a backup is being written, and the program closes when it is done.
// The teacher can close at once with "Trotzdem schließen".
//
// The termination signal that a logout or shutdown sends (SIGTERM) is handled like the
// window's close button, backup included, but the backup gets at most kTerminationGrace: a
// desktop waits only so long before it kills the program. A second signal closes at once.

#include <gtkmm/window.h>

#include <chrono>
#include <memory>

#include "app/services/service_container.h"
#include "data/async/task.h"

namespace vidaroradi::app {

class CloseGuard {
 public:
  static constexpr std::chrono::milliseconds kTerminationGrace{20000};

  // Watches the toplevel window that `root` is placed in (now or later).
  CloseGuard(Gtk::Widget& root, ServiceContainer& services);
  ~CloseGuard();

  CloseGuard(const CloseGuard&) = delete;
  CloseGuard& operator=(const CloseGuard&) = delete;

 private:
  void attach();
  bool onDelete();
  void closeNow();
  void onTerminate();
  Task<void> closeAfterBackup(std::weak_ptr<bool> alive);

  Gtk::Widget& root_;
  ServiceContainer& services_;
  Gtk::Window* window_ = nullptr;
  sigc::connection hierarchy_;
  sigc::connection delete_;
  std::unique_ptr<Gtk::Window> progress_;
  bool closing_ = false;
  bool terminating_ = false;
  unsigned termination_ = 0;  // the GLib source of the SIGTERM handler
  sigc::connection terminationDeadline_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vidaroradi::app
