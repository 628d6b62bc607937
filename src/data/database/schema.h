#pragma once

// Creating and upgrading the schema; runs on the worker right after the connection is set up.

#include <string>
#include <string_view>
#include <vector>

#include "data/database/sqlite.h"

namespace vidaroradi::data {

inline constexpr int kSchemaVersion = 4;

// An index on a child column that a cascade follows: without it, deleting one class scans
// every grade entry and term grade of the whole file for each of its students and subjects.
struct IndexSchema {
  std::string_view name;
  std::string_view table;
  std::string_view column;

  // CREATE INDEX "name" ON "table" ("column"): exactly the text the engine keeps for it in
  // sqlite_master (it keeps the statement from the index name on, prefixed with
  // "CREATE INDEX "), which is how the opening checks know the index as ours.
  std::string storedSql() const;
};

// The six indexes of version 3 and the two of the lesson tables of version 4.
const std::vector<IndexSchema>& allIndexSchemas();

// Reads user_version: 0 creates the eleven tables, their indexes and the "Standard" preset,
// another version below 4 is upgraded (a newer version is left as it is); then foreign keys
// are switched on and the version becomes 4. Creation and upgrade each run in one
// transaction, so a crash part-way leaves the file as before.
void applySchema(Connection& connection);

// The user_version of the connection's main database.
int userVersion(Connection& connection);

}  // namespace vidaroradi::data
