#pragma once

// Reading a backup file and checking it before anything is put in place: the entries' sizes
// against the limits, the manifest, every picture entry's name, and the database entry
// itself (unpacked into a temporary file and checked as every opening checks a file).
// Nothing is held whole in memory. Synchronous; BackupService::read runs it on a background
// thread.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/backup/backup_manifest.h"
#include "data/backup/zip_archive.h"

namespace vidaroradi::data {

inline constexpr std::string_view kManifestEntry = "manifest.json";
inline constexpr std::string_view kDatabaseEntry = "database.sqlite";
inline constexpr std::string_view kPicturePrefix = "pictures/";

// A file that read() cannot use. reason(): "invalid" (not a backup of this program, damaged
// or incomplete) or "newerVersion" (written by a newer program).
class InvalidBackupException : public std::runtime_error {
 public:
  static constexpr const char* invalid = "invalid";
  static constexpr const char* newerVersion = "newerVersion";
  // The file may not be read (permissions): not the file's fault, and the user can mend it.
  static constexpr const char* unreadable = "unreadable";

  explicit InvalidBackupException(std::string reason)
      : std::runtime_error("Invalid backup (" + reason + ")"), reason_(std::move(reason)) {}
  const std::string& reason() const { return reason_; }

 private:
  std::string reason_;
};

// A read backup: its file and the file entries in the archive's order (not unpacked; install
// unpacks them from the file again).
struct BackupArchive {
  std::filesystem::path file;
  std::vector<ZipEntryInfo> files;
};

// What read() returns; the caller keeps it until it calls install(), then drops it.
struct BackupContents {
  BackupManifest manifest;
  std::shared_ptr<const BackupArchive> archive;
  // For an encrypted backup: the password its database opened with and passed the checks
  // (unlockBackupContents). Install refuses an encrypted backup without it. In memory only.
  std::optional<std::string> password = std::nullopt;
};

// The file name a picture entry is written under: the last part of its name.
std::string_view pictureFileName(std::string_view entryName);

// Whether a picture entry lands inside the picture directory as a file of its own.
bool isSafePictureEntry(std::string_view entryName);

// Checks the backup file. Throws InvalidBackupException ("unreadable" when the permissions
// forbid reading it; "invalid" for anything else unreadable, damaged, incomplete, beyond
// BackupLimits or larger than `unpackLimit` unpacked, or whose database entry is empty,
// foreign or broken; "newerVersion" for a newer format or schema).
BackupContents readBackupFile(const std::filesystem::path& file, std::uint64_t unpackLimit);

// An encrypted backup's database, unpacked once more, opened read-only with the password and
// held to the checks of a plain one: the contents with the password. Throws
// WrongPasswordException when the password does not open it (random bytes read the same),
// InvalidBackupException "invalid" when what opens is not our data or the file changed.
BackupContents unlockBackupContents(const BackupContents& contents, const std::string& password);

}  // namespace vidaroradi::data
