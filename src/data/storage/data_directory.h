#pragma once

// What lies in the data directory beside the open data: setting the database aside into
// "replaced", and removing the temporary copies that an interrupted re-encryption or import
// leaves behind (plain copies of the data, which must not outlive a password).

#include <filesystem>
#include <string>
#include <vector>

#include "data/storage/app_paths.h"
#include "domain/date_time.h"

namespace vidaroradi::data {

// Renames `from` to `to` when `from` exists (also as a dangling link). Never overwrites:
// throws std::runtime_error when `to` exists already, std::filesystem_error when the rename
// fails.
void moveIfPresent(const std::filesystem::path& from, const std::filesystem::path& to);

// Moves the database file and its journal (those that exist) into
// paths.replacedDir(time), created with its parents, and flushes the directories. Nothing is
// deleted. Returns that directory.
std::filesystem::path moveDatabaseAside(const AppPaths& paths, domain::DateTime time);

// The temporary copies of the database in the data directory: "vidaroradi.sqlite.rekey" and
// its journal (a re-encryption) and "vidaroradi.sqlite.<…>.tmp" (an import by an earlier
// version). Links are listed too (they are removed, never followed).
std::vector<std::filesystem::path> leftoverDatabaseCopies(const AppPaths& paths);

// Removes them; call only once the real file has opened (it is known good). Failures are
// ignored: the next opening tries again.
void removeLeftoverDatabaseCopies(const AppPaths& paths);

// Plain database files under "replaced" (data set aside by imports or "Neu beginnen").
std::vector<std::filesystem::path> plainReplacedDatabases(const AppPaths& paths);

}  // namespace vidaroradi::data
