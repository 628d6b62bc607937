#pragma once

// Another program holding the write lock of the database file: while it lives, every write
// of the application is refused by the engine ("database is locked"); reads still work.

#include <sqlcipher/sqlite3.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace vidaroradi::testing::ui {

class DatabaseLock {
 public:
  explicit DatabaseLock(const std::filesystem::path& file) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
      const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw std::runtime_error("Cannot lock " + file.string() + ": " + message);
    }
  }
  ~DatabaseLock() {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
  }
  DatabaseLock(const DatabaseLock&) = delete;
  DatabaseLock& operator=(const DatabaseLock&) = delete;

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace vidaroradi::testing::ui
