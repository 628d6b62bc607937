#pragma once

// A temporary directory per test and small helpers for real database files in it.

#include <glib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "data/async/main_loop.h"
#include "data/database/database.h"
#include "data/database/database_file.h"

namespace vidaroradi::data::testing {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vidaroradi-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::string firstBytes(const std::filesystem::path& file, std::size_t count = 16) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes(count, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(count));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

inline const std::string kPlainHeader("SQLite format 3\0", 16);

inline void writeFile(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs a single-value query on a plain connection of our own, beside the program's.
inline std::int64_t queryInt(const std::filesystem::path& file, const std::string& sql,
                             const std::optional<std::string>& key = std::nullopt) {
  Connection connection = openKeyedConnection(file.string(), key);
  auto statement = connection.prepare(sql);
  if (!statement.step()) throw std::runtime_error("no row for " + sql);
  return statement.getInt64(0);
}

// Turns a file of the current schema into the version-2 file an older program wrote: the
// same tables without the indexes of version 3.
// Turns a file of ours into the layout of version 3: no lesson tables, subjects without their
// mark scale (the engine cannot drop a column, so the table is copied).
inline void makeVersionThree(const std::filesystem::path& file) {
  Connection connection = Connection::open(file.string());
  connection.exec(
      "PRAGMA foreign_keys = OFF;"
      "DROP TABLE \"lesson_entries\"; DROP TABLE \"lessons\";"
      "CREATE TABLE \"subjects_3\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
      "\"class_id\" INTEGER NOT NULL REFERENCES \"school_classes\" (\"id\") ON DELETE CASCADE, "
      "\"name\" TEXT NOT NULL, \"position\" INTEGER NOT NULL DEFAULT 0);"
      "INSERT INTO \"subjects_3\" SELECT \"id\", \"class_id\", \"name\", \"position\" "
      "FROM \"subjects\";"
      "DROP TABLE \"subjects\"; ALTER TABLE \"subjects_3\" RENAME TO \"subjects\";"
      "CREATE INDEX \"subjects_class_id\" ON \"subjects\" (\"class_id\");"
      "PRAGMA user_version = 3;");
}

inline void makeVersionTwo(const std::filesystem::path& file) {
  makeVersionThree(file);
  Connection connection = Connection::open(file.string());
  for (const IndexSchema& index : allIndexSchemas()) {
    connection.exec("DROP INDEX IF EXISTS \"" + std::string(index.name) + "\"");
  }
  connection.exec("PRAGMA user_version = 2");
}

class DatabaseTest : public ::testing::Test {
 protected:
  std::filesystem::path file() const { return dir_.path() / "vidaroradi.sqlite"; }

  std::shared_ptr<AppDatabase> open(std::optional<std::string> password = std::nullopt) {
    return waitFor(openDatabaseFile(file(), std::move(password)));
  }

  void TearDown() override {
    // Let posted results of finished jobs run before the next test.
    for (int i = 0; i < 20; ++i) g_main_context_iteration(nullptr, FALSE);
  }

  TempDir dir_;
};

}  // namespace vidaroradi::data::testing
