#pragma once

// Holds the main window's closing back while an automatic backup of changes is still due:
// a small window says a backup is being written, and the program closes when it is done.
// The teacher can close at once with "Trotzdem schließen".

#include <gtkmm/window.h>

#include <memory>

#include "app/services/service_container.h"
#include "data/async/task.h"

namespace vidaroradi::app {

class CloseGuard {
 public:
  // Watches the toplevel window that `root` is placed in (now or later).
  CloseGuard(Gtk::Widget& root, ServiceContainer& services);
  ~CloseGuard();

  CloseGuard(const CloseGuard&) = delete;
  CloseGuard& operator=(const CloseGuard&) = delete;

 private:
  void attach();
  bool onDelete();
  void closeNow();
  Task<void> closeAfterBackup(std::weak_ptr<bool> alive);

  Gtk::Widget& root_;
  ServiceContainer& services_;
  Gtk::Window* window_ = nullptr;
  sigc::connection hierarchy_;
  sigc::connection delete_;
  std::unique_ptr<Gtk::Window> progress_;
  bool closing_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vidaroradi::app
