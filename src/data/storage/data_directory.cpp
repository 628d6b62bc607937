/*
 * Moves the database and its journal into a dated "replaced" folder, finds and deletes copies left
 * beside the database by re-encryption or temporary writes, and lists the unencrypted databases
 * set aside earlier. Presence and type tests use symlink_status, so a link is judged as itself and
 * never followed. Directory walks stop at their first error and give what was found so far.
 */
#include "data/storage/data_directory.h"

#include <stdexcept>
#include <string>
#include <system_error>

#include "data/database/database_file.h"
#include "data/database/sqlite.h"

namespace vidaroradi::data {

namespace {

bool existsHere(const std::filesystem::path& path) {
  std::error_code error;
  // A dangling link counts as present; a status error counts as absent.
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

std::filesystem::path journalOf(const std::filesystem::path& database) {
  std::filesystem::path journal = database;
  journal += "-journal";
  return journal;
}

}  // namespace

void moveIfPresent(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (!existsHere(from)) return;
  // Never over data set aside before.
  if (existsHere(to)) {
    throw std::runtime_error("Cannot set the data aside: " + to.string() + " exists already");
  }
  std::filesystem::rename(from, to);
}

std::filesystem::path moveDatabaseAside(const AppPaths& paths, domain::DateTime time) {
  const std::filesystem::path aside = paths.replacedDir(time);
  // Throws when the folder cannot be made, before anything is moved.
  std::filesystem::create_directories(aside);
  const std::filesystem::path database = paths.databaseFile();
  // The journal first: without its database it can do no harm, while a database without its
  // hot journal would be read half-written.
  moveIfPresent(journalOf(database), aside / journalOf(database).filename());
  moveIfPresent(database, aside / database.filename());
  // Flushes the new folder, "replaced" and the root, so that the renames and the new folders
  // survive a power loss.
  syncDirectory(aside);
  syncDirectory(aside.parent_path());
  syncDirectory(paths.root);
  return aside;
}

std::vector<std::filesystem::path> leftoverDatabaseCopies(const AppPaths& paths) {
  std::vector<std::filesystem::path> found;
  const std::string base = paths.databaseFile().filename().string();
  std::error_code error;
  for (std::filesystem::directory_iterator it(paths.root, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    const bool rekey = name == base + ".rekey" || name == base + ".rekey-journal";
    // The length test demands at least one character between the dot and ".tmp":
    // "vidaroradi.sqlite.x.tmp" matches, "vidaroradi.sqlite.tmp" does not.
    const bool temporary =
        name.size() > base.size() + 5 && name.starts_with(base + ".") && name.ends_with(".tmp");
    std::error_code statusError;
    const auto type = it->symlink_status(statusError).type();
    // Links and other non-directories are listed too, so they are removed rather than followed.
    if ((rekey || temporary) && type != std::filesystem::file_type::directory) {
      found.push_back(it->path());
    }
  }
  return found;
}

void removeLeftoverDatabaseCopies(const AppPaths& paths) {
  bool removed = false;
  for (const auto& file : leftoverDatabaseCopies(paths)) {
    std::error_code ignored;
    // The remove comes first in the expression, so every file is tried even after an earlier one
    // was removed.
    removed = std::filesystem::remove(file, ignored) || removed;
  }
  if (!removed) return;
  try {
    syncDirectory(paths.root);
  } catch (const std::exception&) {
    // Removed all the same; the directory reaches the disk with its next flush.
  }
}

std::vector<std::filesystem::path> plainReplacedDatabases(const AppPaths& paths) {
  std::vector<std::filesystem::path> found;
  const std::filesystem::path replaced = paths.root / "replaced";
  std::error_code error;
  // A missing "replaced" folder gives an empty list; every dated folder below it is searched.
  for (std::filesystem::recursive_directory_iterator it(replaced, error), end;
       !error && it != end; it.increment(error)) {
    std::error_code statusError;
    if (it->symlink_status(statusError).type() != std::filesystem::file_type::regular) continue;
    const std::string name = it->path().filename().string();
    if (name != paths.databaseFile().filename().string()) continue;
    try {
      // Empty files are skipped, and a file whose size or header cannot be read is left out.
      if (std::filesystem::file_size(it->path()) > 0 && !isEncryptedDatabaseFile(it->path())) {
        found.push_back(it->path());
      }
    } catch (const std::exception&) {
      // Unreadable: not something we can encrypt either.
    }
  }
  return found;
}

}  // namespace vidaroradi::data
