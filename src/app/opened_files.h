#pragma once

// Files handed to the program: those it was started with, and those opened while it runs
// (the desktop's "open with", a double click on a backup in the file manager). A backup file
// is offered for import with the very confirmation of "Sicherung importieren"; nothing is
// imported unless the teacher confirms. Every other argument is ignored.
//
// The offer waits until the window is shown and the data are open: with encrypted data it
// comes after the unlock screen, so that a double click does not replace data that are
// locked, and before that the program has no view to ask in.

#include <gtkmm/widget.h>
#include <sigc++/connection.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/services/subscription.h"
#include "data/async/task.h"

namespace vidaroradi::app {

class ServiceContainer;

class OpenedFiles {
 public:
  // Reads the backup file, asks and imports on a yes (features' importBackupFile).
  using ImportFile =
      std::function<Task<void>(Gtk::Widget& view, ServiceContainer&, std::string file)>;

  // host: the view the confirmation is asked from; it stays for the whole run.
  OpenedFiles(Gtk::Widget& host, ServiceContainer& services, ImportFile importFile);
  ~OpenedFiles();
  OpenedFiles(const OpenedFiles&) = delete;
  OpenedFiles& operator=(const OpenedFiles&) = delete;

  // Offers the first backup among the paths. While an offer is waiting or being answered, a
  // further backup is ignored: each import replaces all data, so two in a row make no sense.
  void open(const std::vector<std::string>& paths);

  // The first path that names an existing regular file (links followed) whose name ends in
  // ".vidaroradi", the backup file's type; none when there is no such path.
  static std::optional<std::string> backupAmong(const std::vector<std::string>& paths);

 private:
  void offerWhenReady();
  Task<void> offer(std::string file);

  Gtk::Widget& host_;
  ServiceContainer& services_;
  ImportFile importFile_;
  std::optional<std::string> waiting_;
  bool offering_ = false;
  Subscription session_;
  sigc::connection mapped_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vidaroradi::app
