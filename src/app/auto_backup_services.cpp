/*
 * Keeps the automatic-backup status in step with the preferences and the open database, and
 * decides when a backup is written. build reads the folder, keep count, last backup time and last
 * failure from the preferences. It also subscribes to the database's changes, so that every stored
 * change passes through stored(). stored() and runNow() both end in run(): it marks the status as
 * running, awaits data::writeAutoBackup, then writes the outcome into both status_ and the
 * preferences and publishes it. A weak pointer to alive_ is taken before each await, so that
 * nothing touches the notifier after it is gone.
 */
#include "app/auto_backup_services.h"

#include <algorithm>
#include <chrono>
#include <utility>
#include <variant>

#include "app/app_services.h"
#include "app/app_texts.h"
#include "app/data_services.h"
#include "data/async/main_loop.h"
#include "data/backup/auto_backup_names.h"
#include "data/backup/auto_backup_writer.h"
#include "data/backup/backup_service.h"

namespace vidaroradi::app {

namespace {

// After a failure, stored changes try again only after this long: a full stick must not
// cost a whole export on every keystroke. Closing and "Jetzt sichern" try at once.
constexpr std::int64_t kRetryAfterMicroseconds = std::int64_t{5} * 60 * 1'000'000;

// The open database and its encryption flag; the defaulted equality lets the selected value be
// compared between session states.
struct OpenData {
  std::shared_ptr<data::AppDatabase> database;
  bool encrypted = false;
  bool operator==(const OpenData&) const = default;
};

// Gives a null database, not encrypted, while the session has no value or holds any state other
// than DatabaseOpen.
OpenData openDataOf(const SessionState& state) {
  const auto& value = state.value();
  if (!value) return {};
  if (const auto* open = std::get_if<data::DatabaseOpen>(&*value)) {
    return {open->database, open->encrypted};
  }
  return {};
}

// How a failure is kept in the preferences, so that one at closing shows at the next start.
std::string reasonKey(data::AutoBackupError::Reason reason) {
  // `failed` breaks out of the switch to share the fallback below, which also catches any value
  // not listed.
  switch (reason) {
    case data::AutoBackupError::Reason::folderUnreachable: return "folderUnreachable";
    case data::AutoBackupError::Reason::dataDiskFull: return "dataDiskFull";
    case data::AutoBackupError::Reason::failed: break;
  }
  return "failed";
}

// The reverse of reasonKey: "failed" and any other stored string get the generic failure text.
std::string failureText(const std::string& reason) {
  if (reason == "folderUnreachable") return appTexts().autoBackupFolderUnreachable();
  if (reason == "dataDiskFull") return appTexts().autoBackupDataDiskFull();
  return appTexts().autoBackupFailed();
}

}  // namespace

// A single clock for all callers, created on first use; it is returned by reference so it can be
// replaced.
std::function<domain::DateTime()>& autoBackupClock() {
  static std::function<domain::DateTime()> clock = data::BackupService::systemNow;
  return clock;
}

// The preferences are read once, but the session and the paths are watched. A new database or
// encryption flag therefore builds again, and the old change subscription is first dropped by
// onDispose.
AutoBackupStatus AutoBackupNotifier::build(ServiceRef& ref) {
  preferences_ = ref.read(services::preferences);
  const OpenData open = ref.watch(services::databaseSession, openDataOf);
  const auto& paths = ref.watch(services::appPaths);
  paths_ = paths.isData() ? std::optional<data::AppPaths>(*paths.value()) : std::nullopt;
  database_ = open.database;
  // The Subscription is held in changes_, so each change calls stored() until dispose resets it.
  if (database_) changes_ = database_->onChange([this](const data::ChangeSet&) { stored(); });
  // Before the next build (another database) and at teardown.
  ref.onDispose([this] {
    changes_.reset();
    database_.reset();
  });

  auto folder = preferences_->getString(kFolderKey);
  // An empty folder string counts as off, just like a missing one.
  status_.folder = folder && !folder->empty() ? folder : std::nullopt;
  const int keep = preferences_->getInt(kKeepKey).value_or(defaultKeep);
  // A stored count outside keepChoices, such as 7, reads as defaultKeep and is left as it is in
  // the store.
  status_.keep = std::ranges::find(keepChoices, keep) != keepChoices.end() ? keep : defaultKeep;
  const auto last = preferences_->getDouble(kLastKey);
  // The time is stored as a double of microseconds; the cast drops any fraction.
  status_.last = last ? std::optional(domain::DateTime{static_cast<std::int64_t>(*last)})
                      : std::nullopt;
  status_.encrypted = open.encrypted;
  // The last backup failed, perhaps the one at closing the last time.
  const auto failed = preferences_->getString(kFailureKey);
  // A stored failure shows only while a folder is set, and never replaces a failure this notifier
  // already holds.
  if (failed && status_.folder && !status_.failure) status_.failure = failureText(*failed);
  return status_;
}

void AutoBackupNotifier::publish() { setState(status_); }

// An empty string turns backups off, like nullopt. A new choice also forgets the old failure, its
// announcement and the retry delay.
void AutoBackupNotifier::setFolder(std::optional<std::string> folder) {
  if (folder && !folder->empty()) {
    preferences_->setString(kFolderKey, *folder);
    status_.folder = std::move(folder);
  } else {
    preferences_->remove(kFolderKey);
    status_.folder.reset();
  }
  status_.failure.reset();
  preferences_->remove(kFailureKey);
  failureAnnounced_ = false;
  lastAttempt_.reset();
  publish();
}

void AutoBackupNotifier::setKeep(int keep) {
  // Throws before anything is stored, so a count such as 7 leaves both the preference and the
  // state unchanged.
  if (std::ranges::find(keepChoices, keep) == keepChoices.end()) {
    throw std::invalid_argument("Unsupported number of automatic backups to keep");
  }
  preferences_->setInt(kKeepKey, keep);
  status_.keep = keep;
  publish();
}

void AutoBackupNotifier::stored() {
  // Marked even when backups are off or one is running, so that backupPendingOnClose sees the
  // change.
  changedSinceBackup_ = true;
  if (!status_.folder || status_.running) return;
  const domain::DateTime now = autoBackupClock()();
  // Example: the attempt failed at t, so a change at t+4 min waits, while one at t+5 min goes on
  // to the daily check.
  if (lastAttempt_ && status_.failure &&
      now.microseconds - lastAttempt_->microseconds < kRetryAfterMicroseconds) {
    return;
  }
  if (!data::autoBackupDue(status_.last ? &*status_.last : nullptr, now)) return;
  (void)run();
}

// Skips both the retry delay and the daily check that stored() applies.
Task<bool> AutoBackupNotifier::runNow() { return run(); }

bool AutoBackupNotifier::backupPendingOnClose() const {
  return status_.folder && database_ && (changedSinceBackup_ || status_.running);
}

Task<void> AutoBackupNotifier::runBeforeClose() {
  std::weak_ptr<bool> alive = alive_;
  // Polls every 20 ms until the running backup ends, and stops as soon as the notifier is
  // destroyed.
  while (status_.running) {
    co_await vidaroradi::delay(std::chrono::milliseconds(20));
    if (alive.expired()) co_return;
  }
  if (backupPendingOnClose()) (void)co_await run();
}

Task<bool> AutoBackupNotifier::run() {
  // Never starts a second backup while one is running; it returns false instead.
  if (!status_.folder || !database_ || !paths_ || status_.running) co_return false;
  std::weak_ptr<bool> alive = alive_;
  const bool hadChanges = changedSinceBackup_;
  // Changes stored from here on are not certain to be in this backup.
  changedSinceBackup_ = false;
  lastAttempt_ = autoBackupClock()();
  status_.running = true;
  publish();

  std::optional<domain::DateTime> written;
  std::optional<std::string> failure;
  // The reason for any exception other than AutoBackupError.
  std::string reason = reasonKey(data::AutoBackupError::Reason::failed);
  try {
    Task<domain::DateTime> writing = data::writeAutoBackup(
        database_, *paths_, std::filesystem::path(*status_.folder), status_.keep,
        autoBackupClock());
    written = co_await writing;
  } catch (const data::AutoBackupError& e) {
    reason = reasonKey(e.reason());
    failure = failureText(reason);
  } catch (const std::exception&) {
    failure = failureText(reason);
  }
  // If the notifier was destroyed during the write, no member may be touched.
  if (alive.expired()) co_return false;

  status_.running = false;
  if (written) {
    status_.last = *written;
    status_.failure.reset();
    preferences_->setDouble(kLastKey, static_cast<double>(written->microseconds));
    preferences_->remove(kFailureKey);
  } else {
    status_.failure = failure;
    preferences_->setString(kFailureKey, reason);
    // After a failure the changes stay pending: those from before the run, plus any that stored()
    // marked during it.
    changedSinceBackup_ = changedSinceBackup_ || hadChanges;
  }
  publish();
  // Announced only once, until setFolder clears failureAnnounced_.
  if (failure && !failureAnnounced_) {
    failureAnnounced_ = true;
    if (onFirstFailure) onFirstFailure(*failure);
  }
  co_return written.has_value();
}

}  // namespace vidaroradi::app
