#include "data/session.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "data/async/main_loop.h"
#include "data/backup/backup_install.h"
#include "data/database/database_file.h"
#include "data/storage/data_directory.h"
#include "data/storage/set_aside_encryption.h"

namespace vidaroradi::data {

DatabaseSession::DatabaseSession(Task<AppPaths> appPaths) : appPaths_(std::move(appPaths)) {}

DatabaseSession::DatabaseSession(AppPaths appPaths)
    : DatabaseSession(readyTask(std::move(appPaths))) {}

Task<DatabaseState> DatabaseSession::build() {
  try {
    AppPaths paths = co_await appPaths_;
    DatabaseState opened = co_await openInitial(paths);
    state_.set(State::data(opened));
    co_return opened;
  } catch (...) {
    state_.set(State::error(std::current_exception()));
    throw;
  }
}

Task<bool> DatabaseSession::unlock(std::string password) {
  AppPaths paths = co_await appPaths_;
  if (database_) throw std::logic_error("Database is already open");
  try {
    DatabaseOpen opened = co_await open(paths, std::move(password));
    state_.set(State::data(opened));
    co_return true;
  } catch (const WrongPasswordException&) {
    co_return false;
  }
}

bool DatabaseSession::checkPassword(std::string_view candidate) const {
  return password_ && *password_ == candidate;
}

Task<void> DatabaseSession::changePassword(std::optional<std::string> newPassword,
                                           std::vector<std::filesystem::path> deleteDamaged) {
  if (!database_) throw std::logic_error("Database is not open");
  if (newPassword && newPassword->empty()) {
    throw std::invalid_argument("The new password must not be empty");
  }
  auto database = database_;
  if (!newPassword) {
    co_await database->changeKey(newPassword);
    password_.reset();
    state_.set(State::data(DatabaseOpen{database, false}));
    co_return;
  }
  // Data set aside by an import must not stay readable while these are encrypted: their
  // encrypted copies are made first, so that a full disk fails the change before anything
  // is replaced, and a kill is finished or undone by the next opening.
  AppPaths paths = co_await appPaths_;
  Task<void> prepared = runInBackground<void>([paths, key = *newPassword, deleteDamaged] {
    prepareSetAsideEncryption(paths, key, deleteDamaged);
  });
  co_await prepared;
  std::exception_ptr failure;
  try {
    co_await database->changeKey(newPassword);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    Task<void> abandoned = runInBackground<void>([paths] { abandonSetAsideEncryption(paths); });
    co_await abandoned;
    std::rethrow_exception(failure);
  }
  password_ = newPassword;
  state_.set(State::data(DatabaseOpen{database, true}));
  // A failure here leaves the marker: the next opening finishes the renames.
  Task<void> committed = runInBackground<void>([paths] { commitSetAsideEncryption(paths); });
  co_await committed;
}

Task<void> DatabaseSession::replaceData(std::function<Task<void>(const AppPaths&)> action) {
  AppPaths paths = co_await appPaths_;
  state_.set(state_.get().reloading());
  co_await closeDatabase();
  std::exception_ptr actionFailure;
  replacing_ = true;
  try {
    co_await action(paths);
  } catch (...) {
    actionFailure = std::current_exception();
  }
  replacing_ = false;
  if (replaceProgress_.get()) replaceProgress_.set(std::nullopt);
  try {
    DatabaseState opened = co_await openInitial(paths);
    state_.set(State::data(opened));
  } catch (...) {
    // Not the earlier data: that database is closed now.
    state_.set(State::error(std::current_exception()));
  }
  if (actionFailure) std::rethrow_exception(actionFailure);
}

void DatabaseSession::reportReplaceProgress(double share) {
  if (!replacing_) return;
  replaceProgress_.set(std::clamp(share, 0.0, 1.0));
}

Task<void> DatabaseSession::close() { return closeDatabase(); }

Task<DatabaseState> DatabaseSession::openInitial(AppPaths paths) {
  std::filesystem::create_directories(paths.root);
  // An import cut short is finished or undone first, so that what is opened is the old or
  // the new data, never an empty database in their place; a link or a damaged stub is
  // refused before the engine could create a file at it. One trip to a background thread for
  // all of it: each trip waits for the main loop, and start-up waits for each.
  Task<bool> prepared = runInBackground<bool>([paths] {
    recoverInterruptedInstall(paths);
    recoverInterruptedPasswordChange(paths);
    checkDatabaseFileKind(paths.databaseFile());
    return isEncryptedDatabaseFile(paths.databaseFile());
  });
  const bool encrypted = co_await prepared;
  if (encrypted) co_return DatabaseLocked{};
  DatabaseOpen opened = co_await open(paths, std::nullopt);
  co_return opened;
}

Task<DatabaseOpen> DatabaseSession::open(AppPaths paths, std::optional<std::string> password) {
  // The whole file is checked once the first screen has read what it shows: years of data
  // take longer to check than to show. Nothing is written before the check has passed, and
  // damage it finds turns the session into its error state (followPageCheck).
  // Copies left by an interrupted re-encryption or import are looked for while the file
  // opens (nothing makes new ones meanwhile).
  Task<bool> found =
      runInBackground<bool>([paths] { return !leftoverDatabaseCopies(paths).empty(); });
  openingFile_.set(true);
  std::shared_ptr<AppDatabase> database;
  try {
    database =
        co_await openDatabaseFile(paths.databaseFile(), password, PageCheck::beforeFirstWrite);
  } catch (...) {
    openingFile_.set(false);
    throw;
  }
  openingFile_.set(false);
  database_ = database;
  [[maybe_unused]] auto following = followPageCheck(database);
  // The copies can go once the file is known good (they may be plain while the data are
  // encrypted): when there are any, its pages are checked now instead of later.
  std::exception_ptr damaged;
  try {
    if (co_await found) {
      Task<void> checked = database->checkPagesNow();
      co_await checked;
      Task<void> cleaned = runInBackground<void>([paths] { removeLeftoverDatabaseCopies(paths); });
      co_await cleaned;
    }
  } catch (...) {
    damaged = std::current_exception();
  }
  if (damaged) {
    if (database_ == database) co_await closeDatabase();
    std::rethrow_exception(damaged);
  }
  const bool encrypted = password.has_value();
  password_ = std::move(password);
  if (afterOpen) [[maybe_unused]] auto running = ignoreFailure(afterOpen, database, paths);
  co_return DatabaseOpen{database, encrypted};
}

Task<void> DatabaseSession::closeDatabase() {
  auto database = std::move(database_);
  database_.reset();
  password_.reset();
  if (database) co_await database->close();
}

Task<void> DatabaseSession::followPageCheck(std::shared_ptr<AppDatabase> opened) {
  // Neither the session nor the database is kept alive for the check.
  std::weak_ptr<int> session = lifetime_;
  std::weak_ptr<AppDatabase> database = opened;
  Task<void> checked = opened->pagesChecked();
  opened.reset();
  std::exception_ptr finding;
  try {
    co_await checked;
  } catch (...) {
    finding = std::current_exception();
  }
  if (!finding || session.expired()) co_return;
  auto stillOpen = database.lock();
  if (!stillOpen || stillOpen != database_) co_return;
  stillOpen.reset();
  state_.set(State::error(finding));
  co_await closeDatabase();
}

Task<void> DatabaseSession::ignoreFailure(AfterOpen hook, std::shared_ptr<AppDatabase> database,
                                          AppPaths paths) {
  try {
    // The clean-up deletes what the data no longer refer to: only after they proved whole.
    co_await database->pagesChecked();
    co_await hook(database, paths);
  } catch (...) {
    // The clean-up after opening never reaches the user.
  }
}

}  // namespace vidaroradi::data
