#pragma once

// Automatic backups into a folder the teacher chose: the choice (folder and how many to keep,
// both preferences), when a backup runs, and what the settings card shows about the last one.
//
// A backup runs after the first change of a run that is stored on a day without an automatic
// backup yet, when the teacher asks ("Jetzt sichern"), and before the program closes after
// changes that no backup holds. It runs off the UI thread; typing goes on meanwhile.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/services/service_kinds.h"
#include "data/async/task.h"
#include "data/database/database.h"
#include "data/storage/app_paths.h"
#include "data/storage/preferences.h"
#include "domain/date_time.h"

namespace vidaroradi::app {

struct AutoBackupStatus {
  std::optional<std::string> folder;  // none: automatic backups are off
  int keep = 10;
  std::optional<domain::DateTime> last;  // the last automatic backup that was written
  std::optional<std::string> failure;    // the last failure of this run, as the card says it
  bool running = false;
  bool encrypted = false;  // the open database is encrypted, and so are its backups
  bool operator==(const AutoBackupStatus&) const = default;
};

class AutoBackupNotifier : public StateHolder<AutoBackupStatus> {
 public:
  static constexpr const char* kFolderKey = "autoBackup.folder";
  static constexpr const char* kKeepKey = "autoBackup.keep";
  static constexpr const char* kLastKey = "autoBackup.lastMicroseconds";
  // Why the last backup failed (none after a success): shown again at the next start.
  static constexpr const char* kFailureKey = "autoBackup.lastFailure";
  static constexpr std::array<int, 3> keepChoices{5, 10, 30};
  static constexpr int defaultKeep = 10;

  AutoBackupStatus build(ServiceRef& ref) override;

  void setFolder(std::optional<std::string> folder);
  void setKeep(int keep);

  // Writes a backup now (also when one was written today). True when it was written; a
  // failure is shown through the state, not thrown.
  Task<bool> runNow();

  // Whether closing should wait for a backup: automatic backups are on and changes were
  // stored that no backup holds (or one is being written).
  bool backupPendingOnClose() const;
  // Finishes the backup under way, then writes one more if changes came in meanwhile.
  Task<void> runBeforeClose();

  // Fires once per run, with the card's text, the first time a backup fails.
  std::function<void(const std::string&)> onFirstFailure;

 private:
  void stored();
  Task<bool> run();
  void publish();

  std::shared_ptr<data::Preferences> preferences_;
  std::shared_ptr<data::AppDatabase> database_;
  std::optional<data::AppPaths> paths_;
  Subscription changes_;
  AutoBackupStatus status_;
  bool changedSinceBackup_ = false;
  bool failureAnnounced_ = false;
  std::optional<domain::DateTime> lastAttempt_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The time automatic backups are stamped and judged by. Tests set their own.
std::function<domain::DateTime()>& autoBackupClock();

namespace services {

inline const auto autoBackup = stateService<AutoBackupNotifier>("autoBackup");

}  // namespace services

}  // namespace vidaroradi::app
