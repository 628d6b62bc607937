#pragma once

// DatabaseSession: the one owner of the open database. It opens the file at start-up (or
// reports it locked when it is encrypted), unlocks it with a password, sets, changes or
// removes the password, swaps the whole data set out for a backup import, and closes the
// database at teardown. Its state is an observable asynchronous value.
//
// All operations are called on the UI thread, and the session outlives them (the service
// container owns it and awaits close() at teardown). They are not guarded against
// overlapping calls: the views that start them disable their buttons meanwhile.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "data/async/async_value.h"
#include "data/async/observable.h"
#include "data/async/task.h"
#include "data/database/database.h"
#include "data/storage/app_paths.h"

namespace vidaroradi::data {

// The database is open. `encrypted`: it was opened with, or last given, a password.
struct DatabaseOpen {
  std::shared_ptr<AppDatabase> database;
  bool encrypted = false;
  bool operator==(const DatabaseOpen&) const = default;
};

// The file is encrypted and no password has been given yet.
struct DatabaseLocked {
  bool operator==(const DatabaseLocked&) const = default;
};

using DatabaseState = std::variant<DatabaseOpen, DatabaseLocked>;

class DatabaseSession {
 public:
  using State = AsyncValue<DatabaseState>;
  // Runs after every opening once the file has passed its page check, without being awaited
  // (the picture clean-up); its failures, thrown or in the Task, are ignored.
  using AfterOpen =
      std::function<Task<void>(const std::shared_ptr<AppDatabase>& database, const AppPaths&)>;

  explicit DatabaseSession(Task<AppPaths> appPaths);
  explicit DatabaseSession(AppPaths appPaths);

  AfterOpen afterOpen;

  // Loading at first; then data (DatabaseOpen or DatabaseLocked) or an error. While loading
  // again (replaceData) the earlier data stay in value().
  const State& state() const { return state_.get(); }
  // Called with every later state.
  [[nodiscard]] Subscription subscribe(std::function<void(const State&)> listener) {
    return state_.subscribe(std::move(listener));
  }

  // The open database, or none.
  std::shared_ptr<AppDatabase> database() const { return database_; }

  // The first opening: creates the data directory; an encrypted file gives DatabaseLocked,
  // anything else is opened (a missing file becomes a new plain database). A failure becomes
  // the error state and fails the Task.
  Task<DatabaseState> build();

  // Opens the locked file with the password: true on success (state DatabaseOpen), false
  // for a wrong password (state unchanged). Other failures fail the Task, state unchanged.
  Task<bool> unlock(std::string password);

  // Whether the candidate equals the password held in memory; false for every candidate
  // when none is held. Does not touch the file.
  bool checkPassword(std::string_view candidate) const;

  // Encrypts the open database with the new password, re-encrypts it, or (none) turns it
  // back into a plain file; the state becomes DatabaseOpen with the new flag on the same
  // database object. Fails with "Database is not open" when none is open, and for an empty
  // new password (the engine cannot encrypt with an empty key). With a new password the plain
  // databases under "replaced" are encrypted with it too, except the damaged ones in
  // `deleteDamaged` (inspectSetAsideDatabases; the caller has named them to the teacher),
  // which are deleted. Any failure before the data are encrypted (a full disk among them)
  // leaves every file, the held password and the state as they were (set_aside_encryption.h).
  Task<void> changePassword(std::optional<std::string> newPassword,
                            std::vector<std::filesystem::path> deleteDamaged = {});

  // Closes the database, runs the action (which may replace the database file and the
  // pictures) and opens again as at start-up, also when the action failed; a failure of
  // the re-opening becomes the error state. The action's failure is then passed on.
  Task<void> replaceData(std::function<Task<void>(const AppPaths&)> action);

  // How much of the running replaceData's action is done (0 to 1), when the action reports it
  // through reportReplaceProgress; none otherwise. For the progress bar of a long import.
  const std::optional<double>& replaceProgress() const { return replaceProgress_.get(); }
  [[nodiscard]] Subscription subscribeReplaceProgress(
      std::function<void(const std::optional<double>&)> listener) {
    return replaceProgress_.subscribe(std::move(listener));
  }
  // UI thread; ignored while no replaceData runs.
  void reportReplaceProgress(double share);

  // Whether the engine is opening the file right now, after the checks before it: what is
  // shown once the data are open can be prepared meanwhile, without delaying the opening.
  bool openingFile() const { return openingFile_.get(); }
  [[nodiscard]] Subscription subscribeOpeningFile(std::function<void(const bool&)> listener) {
    return openingFile_.subscribe(std::move(listener));
  }

  // Teardown: closes the database and forgets it and the password.
  Task<void> close();

 private:
  Task<DatabaseState> openInitial(AppPaths paths);
  Task<DatabaseOpen> open(AppPaths paths, std::optional<std::string> password);
  Task<void> closeDatabase();
  // Turns the session into its error state when the opened file fails its page check.
  Task<void> followPageCheck(std::shared_ptr<AppDatabase> opened);
  static Task<void> ignoreFailure(AfterOpen hook, std::shared_ptr<AppDatabase> database,
                                  AppPaths paths);

  Task<AppPaths> appPaths_;
  Observable<State> state_{State::loading()};
  std::shared_ptr<AppDatabase> database_;
  std::optional<std::string> password_;  // in memory only, never written anywhere
  Observable<std::optional<double>> replaceProgress_{std::nullopt};
  Observable<bool> openingFile_{false};
  bool replacing_ = false;
  std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);  // expires with the session
};

}  // namespace vidaroradi::data
