#include "data/storage/set_aside_encryption.h"

#include <algorithm>
#include <cerrno>
#include <sstream>
#include <string_view>
#include <system_error>

#include "data/database/database_file.h"
#include "data/database/sqlite.h"
#include "data/database/sqlite_functions.h"
#include "data/storage/data_directory.h"
#include "data/storage/durable_file.h"

namespace vidaroradi::data {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMarker = "password-change";
constexpr std::string_view kCopySuffix = ".encrypting";

fs::path markerOf(const AppPaths& paths) { return paths.root / std::string(kMarker); }

bool existsHere(const fs::path& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

fs::path withSuffix(fs::path file, std::string_view suffix) {
  file += std::string(suffix);
  return file;
}

// The encrypted copies under "replaced" (regular files only: a link is no copy of ours).
std::vector<fs::path> encryptedCopies(const AppPaths& paths) {
  std::vector<fs::path> found;
  const std::string name = paths.databaseFile().filename().string() + std::string(kCopySuffix);
  std::error_code error;
  for (fs::recursive_directory_iterator it(paths.root / "replaced", error), end; !error && it != end;
       it.increment(error)) {
    std::error_code statusError;
    if (it->symlink_status(statusError).type() == fs::file_type::regular &&
        it->path().filename() == name) {
      found.push_back(it->path());
    }
  }
  return found;
}

// The damaged files the marker names, each checked to be a database name under "replaced".
std::vector<fs::path> namedDamaged(const AppPaths& paths) {
  std::vector<fs::path> files;
  std::istringstream lines(readWholeFile(markerOf(paths), std::uintmax_t{1} << 20));
  const fs::path replaced = (paths.root / "replaced").lexically_normal();
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    const fs::path file = (paths.root / line).lexically_normal();
    const auto inside = file.lexically_relative(replaced);
    if (inside.empty() || *inside.begin() == ".." || file.filename() != paths.databaseFile().filename()) {
      continue;
    }
    files.push_back(file);
  }
  return files;
}

void syncQuietly(const fs::path& directory) {
  try {
    syncDirectory(directory);
  } catch (const std::exception&) {
    // Done all the same; the directory reaches the disk with its next flush.
  }
}

SetAsideDatabase::Damage damageOf(const fs::path& file) {
  try {
    Connection connection = Connection::open(file.string(), SQLITE_OPEN_READONLY);
    int enabled = 0;
    sqlcipher().dbConfig(connection.handle(), SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, &enabled);
    connection.exec("SELECT count(*) FROM sqlite_master");
    verifyDatabaseContents(connection);
    return SetAsideDatabase::Damage::none;
  } catch (const NewerDatabaseError&) {
    return SetAsideDatabase::Damage::newerVersion;
  } catch (const UntrustedDatabaseError& e) {
    return std::string_view(e.what()).starts_with("The database is damaged")
               ? SetAsideDatabase::Damage::unreadable
               : SetAsideDatabase::Damage::foreign;
  } catch (const SqliteError& e) {
    if (e.primaryCode() == SQLITE_NOTADB || e.primaryCode() == SQLITE_CORRUPT) {
      return SetAsideDatabase::Damage::unreadable;
    }
    return SetAsideDatabase::Damage::none;
  } catch (...) {
    // Not the file's fault (permissions, say): preparing fails on it, nothing is deleted.
    return SetAsideDatabase::Damage::none;
  }
}

// Whether the data are encrypted, for a regular file only: what else lies there is the
// opening's to refuse (checkDatabaseFileKind), not this step's.
bool dataEncrypted(const AppPaths& paths) {
  std::error_code error;
  if (fs::symlink_status(paths.databaseFile(), error).type() != fs::file_type::regular) return false;
  try {
    return isEncryptedDatabaseFile(paths.databaseFile());
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

std::vector<SetAsideDatabase> inspectSetAsideDatabases(const AppPaths& paths) {
  std::vector<SetAsideDatabase> found;
  for (const auto& file : plainReplacedDatabases(paths)) found.push_back({file, damageOf(file)});
  return found;
}

void prepareSetAsideEncryption(const AppPaths& paths, const std::string& key,
                               const std::vector<fs::path>& deleteDamaged) {
  abandonSetAsideEncryption(paths);
  const auto databases = plainReplacedDatabases(paths);
  if (databases.empty()) return;
  try {
    std::string named;
    for (const auto& file : deleteDamaged) named += file.lexically_relative(paths.root).string() + "\n";
    // Before any copy exists: the next opening finds the copies through it.
    replaceFile(markerOf(paths), named);
    for (const auto& file : databases) {
      if (std::find(deleteDamaged.begin(), deleteDamaged.end(), file) != deleteDamaged.end()) continue;
      const fs::path copy = withSuffix(file, kCopySuffix);
      {
        // The opening checks the file and plays a hot journal back first.
        Connection connection = openKeyedConnection(file.string(), std::nullopt);
        exportDatabaseCopy(connection, copy.string(), key);
      }
      syncDirectory(file.parent_path());
    }
  } catch (...) {
    abandonSetAsideEncryption(paths);
    throw;
  }
}

void commitSetAsideEncryption(const AppPaths& paths) {
  if (!existsHere(markerOf(paths))) return;
  for (const auto& copy : encryptedCopies(paths)) {
    fs::path original = copy;
    original.replace_filename(paths.databaseFile().filename());
    fs::rename(copy, original);
    // Its journal holds plain pages.
    std::error_code ignored;
    fs::remove(withSuffix(original, "-journal"), ignored);
    syncDirectory(original.parent_path());
  }
  for (const auto& file : namedDamaged(paths)) {
    std::error_code ignored;
    fs::remove(withSuffix(file, "-journal"), ignored);
    if (fs::remove(file, ignored)) syncQuietly(file.parent_path());
  }
  fs::remove(markerOf(paths));
  syncDirectory(paths.root);
}

void abandonSetAsideEncryption(const AppPaths& paths) {
  const bool marked = existsHere(markerOf(paths));
  if (marked) {
    for (const auto& copy : encryptedCopies(paths)) {
      std::error_code ignored;
      fs::remove(withSuffix(copy, "-journal"), ignored);
      fs::remove(copy, ignored);
    }
  }
  std::error_code ignored;
  if (fs::remove(markerOf(paths), ignored)) syncQuietly(paths.root);
}

void recoverInterruptedPasswordChange(const AppPaths& paths) {
  // A plain copy beside encrypted data ("….rekey" of a removal cut short before its rename)
  // is never the only copy of the data and must not outlive the start; the others wait until
  // the data have opened (removeLeftoverDatabaseCopies), in case the data are damaged.
  const bool encrypted = dataEncrypted(paths);
  if (encrypted) {
    bool removed = false;
    for (const auto& copy : leftoverDatabaseCopies(paths)) {
      std::error_code error;
      if (fs::symlink_status(copy, error).type() != fs::file_type::regular) continue;
      bool plain = true;
      try {
        plain = !isEncryptedDatabaseFile(copy);
      } catch (const std::exception&) {
        // Unreadable: removing it is the safe side.
      }
      if (plain) removed = fs::remove(copy, error) || removed;
    }
    if (removed) syncQuietly(paths.root);
  }
  if (!existsHere(markerOf(paths))) return;
  if (encrypted) {
    commitSetAsideEncryption(paths);
  } else {
    abandonSetAsideEncryption(paths);
  }
}

bool isDiskFullError(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const SqliteError& e) {
    return e.primaryCode() == SQLITE_FULL;
  } catch (const std::system_error& e) {
    const int code = e.code().value();
    return e.code().category() == std::generic_category() || e.code().category() == std::system_category()
               ? code == ENOSPC || code == EDQUOT || code == EFBIG
               : false;
  } catch (...) {
    return false;
  }
}

}  // namespace vidaroradi::data
