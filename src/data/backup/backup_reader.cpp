#include "data/backup/backup_reader.h"

#include <system_error>
#include <utility>

#include "data/backup/zip_archive.h"
#include "data/database/database.h"
#include "data/storage/durable_file.h"

namespace vidaroradi::data {

namespace {

// Whether a picture file name lands inside the picture directory as a file of its own. "." or
// ".." would be the directory itself or its parent; a backslash is no separator here, but a
// name like "..\..\x" would be one for any tool that later copies the directory elsewhere.
bool isSafePictureFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

}  // namespace

std::string_view pictureFileName(std::string_view entryName) {
  return entryName.substr(entryName.rfind('/') + 1);
}

bool isSafePictureEntry(std::string_view entryName) {
  return isSafePictureFileName(pictureFileName(entryName));
}

BackupContents readBackupFile(const std::filesystem::path& file, std::uint64_t limit) {
  BackupContents contents;
  auto archive = std::make_shared<BackupArchive>();
  try {
    std::vector<ZipEntry> entries = readZip(readWholeFile(file, limit), limit);
    const std::string* manifest = nullptr;
    bool hasDatabase = false;
    archive->files.reserve(entries.size());
    for (auto& entry : entries) {
      if (entry.isDirectory) continue;
      archive->files.push_back({std::move(entry.name), std::move(entry.bytes)});
    }
    for (const auto& entry : archive->files) {
      if (entry.name == kManifestEntry && !manifest) manifest = &entry.bytes;
      if (entry.name == kDatabaseEntry) hasDatabase = true;
    }
    if (!manifest || !hasDatabase) {
      throw InvalidBackupException(InvalidBackupException::invalid);
    }
    contents.manifest = BackupManifest::parse(*manifest);
  } catch (const InvalidBackupException&) {
    throw;
  } catch (const std::system_error& error) {
    if (error.code() == std::errc::permission_denied ||
        error.code() == std::errc::operation_not_permitted) {
      throw InvalidBackupException(InvalidBackupException::unreadable);
    }
    throw InvalidBackupException(InvalidBackupException::invalid);
  } catch (...) {
    // Unreadable, damaged, too large, not UTF-8 or JSON, or a wrong manifest: all the same
    // to the user.
    throw InvalidBackupException(InvalidBackupException::invalid);
  }
  if (contents.manifest.format > BackupManifest::currentFormat ||
      contents.manifest.schemaVersion > AppDatabase::schemaVersion) {
    throw InvalidBackupException(InvalidBackupException::newerVersion);
  }
  for (const auto& entry : archive->files) {
    if (entry.name.starts_with(kPicturePrefix) &&
        !isSafePictureEntry(entry.name)) {
      throw InvalidBackupException(InvalidBackupException::invalid);
    }
  }
  contents.archive = std::move(archive);
  return contents;
}

}  // namespace vidaroradi::data
