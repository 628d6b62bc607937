#include "data/database/database.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "data/database/database_file.h"

namespace vidaroradi::data {

namespace {

void removeQuietly(const std::filesystem::path& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

// Hands the outcome of a page check to the UI thread. A check dropped without running (the
// database closed first) reports that, so nobody waits for it for ever.
class PageCheckReport {
 public:
  explicit PageCheckReport(TaskSource<void> source) : source_(std::move(source)) {}
  ~PageCheckReport() {
    if (!reported_) done(std::make_exception_ptr(std::runtime_error("Database is closed")));
  }
  PageCheckReport(const PageCheckReport&) = delete;
  PageCheckReport& operator=(const PageCheckReport&) = delete;

  void done(std::exception_ptr failure) {
    reported_ = true;
    postToMainLoop([source = source_, failure]() mutable {
      if (failure) source.setException(failure);
      else source.setValue();
    });
  }

 private:
  TaskSource<void> source_;
  bool reported_ = false;
};

}  // namespace

std::shared_ptr<AppDatabase> AppDatabase::open(std::string file,
                                               std::optional<std::string> key,
                                               PageCheck pageCheck) {
  return std::shared_ptr<AppDatabase>(
      new AppDatabase(std::move(file), std::move(key), pageCheck));
}

AppDatabase::AppDatabase(std::string file, std::optional<std::string> key, PageCheck pageCheck)
    : file_(std::move(file)), key_(std::move(key)), firstPageCheck_(pageCheck) {
  // The worker starts last, once file_ and key_ are in place.
  worker_ = std::make_unique<DatabaseWorker>([this] { return openConnection(); });
}

AppDatabase::~AppDatabase() = default;

OpenedConnection AppDatabase::openConnection() {
  const PageCheck pageCheck = std::exchange(firstPageCheck_, PageCheck::atOpening);
  Connection connection = openKeyedConnection(file_, key_, pageCheck);
  if (pageCheck == PageCheck::beforeFirstWrite && userVersion(connection) == kSchemaVersion) {
    applySchema(connection);
    auto report = std::make_shared<PageCheckReport>(pagesChecked_);
    return {std::move(connection), [report](Connection& checked) {
              try {
                checkDatabasePages(checked);
              } catch (...) {
                report->done(std::current_exception());
                throw;
              }
              report->done(nullptr);
            }};
  }
  // A file about to be created or upgraded is checked whole before anything is written.
  if (pageCheck == PageCheck::beforeFirstWrite) checkDatabasePages(connection);
  applySchema(connection);
  PageCheckReport(pagesChecked_).done(nullptr);
  return {std::move(connection), {}};
}

Task<void> AppDatabase::changeKey(std::optional<std::string> newKey) {
  TaskSource<void> source;
  if (newKey && newKey->find('\0') != std::string::npos) {
    // A key literal would end at it; the file could never be opened again.
    source.setException(
        std::make_exception_ptr(std::invalid_argument("The password must not contain NUL")));
    return source.task();
  }
  worker_->post([this, source, newKey = std::move(newKey)](ConnectionSlot& slot) {
    completeOnMainLoop(source, [&] { changeKeyOnWorker(slot, newKey); });
  });
  return source.task();
}

void AppDatabase::changeKeyOnWorker(ConnectionSlot& slot,
                                    const std::optional<std::string>& newKey) {
  const bool encryptedNow = key_ && !key_->empty();
  const bool encryptedNext = newKey && !newKey->empty();
  Connection& connection = slot.get();
  if (encryptedNow && encryptedNext) {
    // A pragma takes no parameters; the key goes in as a quoted literal.
    connection.exec("PRAGMA rekey = " + quoteKey(*newKey));
    // The engine answers success even when it could not rewrite the file (a full disk rolls
    // the rewrite back), and its connection then goes on writing pages with the new key into
    // a file of the old one. So a connection of its own finds out whether the file now reads
    // with the new key; if not, ours is dropped and the next job reopens it with the old key.
    try {
      openKeyedConnection(file_, newKey);
    } catch (...) {
      slot.disconnect();
      throw std::runtime_error("The database could not be re-encrypted");
    }
    key_ = newKey;
    return;
  }
  if (!encryptedNow && !encryptedNext) {
    key_ = newKey;
    return;
  }

  // The engine neither encrypts a plain file nor decrypts an encrypted one through rekey,
  // so the data go into a fresh file beside the old one, which then replaces it.
  const std::filesystem::path target = file_;
  const std::filesystem::path temporary = file_ + ".rekey";
  removeQuietly(temporary);
  removeQuietly(file_ + ".rekey-journal");
  try {
    exportDatabaseCopy(connection, temporary.string(), newKey);
  } catch (...) {
    removeQuietly(temporary);
    removeQuietly(file_ + ".rekey-journal");
    throw;
  }
  slot.disconnect();
  if (std::rename(temporary.c_str(), target.c_str()) != 0) {
    int error = errno;
    removeQuietly(temporary);
    // The next job reopens the old file with the old key.
    throw std::system_error(error, std::generic_category(), "Cannot replace the database file");
  }
  key_ = newKey;
  syncDirectory(target.has_parent_path() ? target.parent_path()
                                         : std::filesystem::path("."));
  slot.get();
}

}  // namespace vidaroradi::data
