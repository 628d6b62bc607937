#pragma once

// Asks for an encrypted backup's password before anything is replaced: the backup's database
// must open with it (read-only) and pass the checks of a plain one. A wrong password shows
// "Falsches Passwort." and the teacher may try again; cancelling leaves everything as it was.

#include <gtkmm/entry.h>

#include <optional>
#include <string>

#include "app/views/form_dialog.h"
#include "data/async/task.h"
#include "data/backup/backup_reader.h"

namespace vidaroradi::features {

class BackupPasswordDialog : public app::FormDialog {
 public:
  explicit BackupPasswordDialog(Gtk::Widget& view);

  Gtk::Entry& passwordField() { return password_; }
  bool busy() const { return busy_; }
  void setBusy(bool busy);

 private:
  Gtk::Entry password_;
  bool busy_ = false;
};

struct BackupPasswordOutcome {
  enum class Kind { unlocked, cancelled, invalid };
  Kind kind = Kind::cancelled;
  std::optional<data::BackupContents> contents;  // unlocked: with the password that opened it
};

// Shows the dialog until a password opens the backup, the backup proves unusable (invalid)
// or the teacher cancels.
Task<BackupPasswordOutcome> askBackupPassword(Gtk::Widget& view, data::BackupContents contents);

}  // namespace vidaroradi::features
