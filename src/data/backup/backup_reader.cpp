#include "data/backup/backup_reader.h"

#include <unistd.h>

#include <cerrno>

#include <system_error>
#include <utility>

#include "data/backup/backup_limits.h"
#include "data/backup/zip_archive.h"
#include "data/database/database.h"
#include "data/database/database_file.h"
#include "data/storage/durable_file.h"
#include "data/storage/temporary_file.h"

namespace vidaroradi::data {

namespace {

// Whether a picture file name lands inside the picture directory as a file of its own, and
// can be created there. "." or
// ".." would be the directory itself or its parent; a backslash is no separator here, but a
// name like "..\..\x" would be one for any tool that later copies the directory elsewhere.
bool isSafePictureFileName(std::string_view name) {
  // Longer than a file system's name limit, it could never be written: the install would fail
  // half-way instead of the check refusing the file.
  constexpr std::size_t kNameMax = 255;
  return !name.empty() && name.size() <= kNameMax && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

}  // namespace

std::string_view pictureFileName(std::string_view entryName) {
  return entryName.substr(entryName.rfind('/') + 1);
}

bool isSafePictureEntry(std::string_view entryName) {
  return isSafePictureFileName(pictureFileName(entryName));
}

namespace {

void checkBackupEntries(const BackupArchive& archive, std::uint64_t unpackLimit) {
  BackupBudget budget(unpackLimit);
  bool database = false;
  for (const auto& entry : archive.files) {
    if (entry.name == kManifestEntry) {
      budget.addManifest(entry.size);
    } else if (entry.name == kDatabaseEntry) {
      // Two would leave open which one is checked and which one lands.
      if (database) throw InvalidBackupException(InvalidBackupException::invalid);
      database = true;
      budget.addDatabase(entry.size);
    } else if (entry.name.starts_with(kPicturePrefix)) {
      if (!isSafePictureEntry(entry.name)) {
        throw InvalidBackupException(InvalidBackupException::invalid);
      }
      budget.addPicture(entry.size);
    } else {
      // Install ignores it; bounded like the manifest, so it cannot make the file large.
      budget.addManifest(entry.size);
    }
  }
}

// Every check of a backup's database runs here, for plain and (with the key) encrypted ones.
void checkDatabaseEntry(const ZipReader& zip, const ZipEntryInfo& entry, bool encrypted,
                        const std::optional<std::string>& key = std::nullopt) {
  const TemporaryFile copy("backup-check");
  {
    NewFileWriter writer(copy.path(), 0600);
    zip.unpack(entry, [&writer](std::string_view chunk) { writer.append(chunk); });
    writer.finish(false);
  }
  checkBackupDatabase(copy.path(), encrypted, key);
}

}  // namespace

BackupContents readBackupFile(const std::filesystem::path& file, std::uint64_t limit) {
  BackupContents contents;
  auto archive = std::make_shared<BackupArchive>();
  archive->file = file;
  try {
    // Told apart from a damaged file: the teacher can do something about permissions.
    if (::access(file.c_str(), R_OK) != 0 && (errno == EACCES || errno == EPERM)) {
      throw InvalidBackupException(InvalidBackupException::unreadable);
    }
    ZipReader zip(file);
    for (const auto& entry : zip.entries()) {
      if (!entry.isDirectory) archive->files.push_back(entry);
    }
    const ZipEntryInfo* manifest = nullptr;
    const ZipEntryInfo* database = nullptr;
    for (const auto& entry : archive->files) {
      if (entry.name == kManifestEntry && !manifest) manifest = &entry;
      if (entry.name == kDatabaseEntry) database = &entry;
    }
    if (!manifest || !database) throw InvalidBackupException(InvalidBackupException::invalid);
    checkBackupEntries(*archive, limit);
    contents.manifest = BackupManifest::parse(zip.unpackToString(*manifest));
    if (contents.manifest.format > BackupManifest::currentFormat ||
        contents.manifest.schemaVersion > AppDatabase::schemaVersion) {
      throw InvalidBackupException(InvalidBackupException::newerVersion);
    }
    checkDatabaseEntry(zip, *database, contents.manifest.encrypted);
    // Every picture unpacks whole, to its declared size and checksum, so that the install
    // never meets a damaged entry half-way; nothing of it is kept.
    for (const auto& entry : archive->files) {
      if (entry.name.starts_with(kPicturePrefix)) zip.unpack(entry, [](std::string_view) {});
    }
  } catch (const InvalidBackupException&) {
    throw;
  } catch (const std::system_error& error) {
    if (error.code() == std::errc::permission_denied ||
        error.code() == std::errc::operation_not_permitted) {
      throw InvalidBackupException(InvalidBackupException::unreadable);
    }
    throw InvalidBackupException(InvalidBackupException::invalid);
  } catch (...) {
    // Unreadable, damaged, too large, not UTF-8 or JSON, a wrong manifest, or a database
    // that is empty, foreign or broken: all the same to the user.
    throw InvalidBackupException(InvalidBackupException::invalid);
  }
  contents.archive = std::move(archive);
  return contents;
}

BackupContents unlockBackupContents(const BackupContents& contents, const std::string& password) {
  if (!contents.archive) throw std::invalid_argument("contents");
  if (!contents.manifest.encrypted) throw std::logic_error("The backup is not encrypted");
  try {
    ZipReader zip(contents.archive->file);
    // The file is opened again: it is the entry that install will unpack that is checked.
    const ZipEntryInfo* database = nullptr;
    for (const auto& entry : zip.entries()) {
      if (!entry.isDirectory && entry.name == kDatabaseEntry) database = &entry;
    }
    if (!database) throw InvalidBackupException(InvalidBackupException::invalid);
    checkDatabaseEntry(zip, *database, true, password);
  } catch (const WrongPasswordException&) {
    throw;
  } catch (const InvalidBackupException&) {
    throw;
  } catch (...) {
    throw InvalidBackupException(InvalidBackupException::invalid);
  }
  BackupContents unlocked = contents;
  unlocked.password = password;
  return unlocked;
}

}  // namespace vidaroradi::data
