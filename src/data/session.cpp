#include "data/session.h"

#include <filesystem>
#include <stdexcept>

#include "data/database/database_file.h"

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

Task<void> DatabaseSession::changePassword(std::optional<std::string> newPassword) {
  if (!database_) throw std::logic_error("Database is not open");
  if (newPassword && newPassword->empty()) {
    throw std::invalid_argument("The new password must not be empty");
  }
  auto database = database_;
  co_await database->changeKey(newPassword);
  password_ = newPassword;
  state_.set(State::data(DatabaseOpen{database, newPassword.has_value()}));
}

Task<void> DatabaseSession::replaceData(std::function<Task<void>(const AppPaths&)> action) {
  AppPaths paths = co_await appPaths_;
  state_.set(state_.get().reloading());
  co_await closeDatabase();
  std::exception_ptr actionFailure;
  try {
    co_await action(paths);
  } catch (...) {
    actionFailure = std::current_exception();
  }
  try {
    DatabaseState opened = co_await openInitial(paths);
    state_.set(State::data(opened));
  } catch (...) {
    // Not the earlier data: that database is closed now.
    state_.set(State::error(std::current_exception()));
  }
  if (actionFailure) std::rethrow_exception(actionFailure);
}

Task<void> DatabaseSession::close() { return closeDatabase(); }

Task<DatabaseState> DatabaseSession::openInitial(AppPaths paths) {
  std::filesystem::create_directories(paths.root);
  const bool encrypted = co_await isEncryptedDatabase(paths.databaseFile());
  if (encrypted) co_return DatabaseLocked{};
  DatabaseOpen opened = co_await open(paths, std::nullopt);
  co_return opened;
}

Task<DatabaseOpen> DatabaseSession::open(AppPaths paths, std::optional<std::string> password) {
  auto database = co_await openDatabaseFile(paths.databaseFile(), password);
  database_ = database;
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

Task<void> DatabaseSession::ignoreFailure(AfterOpen hook, std::shared_ptr<AppDatabase> database,
                                          AppPaths paths) {
  try {
    co_await hook(database, paths);
  } catch (...) {
    // The clean-up after opening never reaches the user.
  }
}

}  // namespace vidaroradi::data
