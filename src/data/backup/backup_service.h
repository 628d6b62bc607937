#pragma once

// Backups: one ZIP file with the manifest, the database file byte for byte (encrypted or
// not) and every student picture. Export writes one, read opens and checks one, and install
// puts a read backup in place of the current data while the database is closed (as the
// action of DatabaseSession::replaceData).
//
// Layout, in this order: "manifest.json" (Deflate), "database.sqlite" (Deflate), then
// "pictures/<name>" for each file directly in the picture directory, in the listing's order
// (stored: JPEG does not compress). Every entry is a regular file with the permission bits
// 644 and the export time; there are no directory entries.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "data/async/foreground_work.h"
#include "data/async/task.h"
#include "data/backup/backup_install.h"
#include "data/backup/backup_manifest.h"
#include "data/backup/backup_reader.h"
#include "data/database/database.h"
#include "data/storage/app_paths.h"
#include "domain/date_time.h"

namespace vidaroradi::data {

// The snapshot of the database could not be written beside it (the data's disk is full,
// say): a failure of the data directory, not of the backup's target.
class SnapshotWriteError : public std::system_error {
 public:
  using std::system_error::system_error;
};

class BackupService {
 public:
  // The current time; called on background threads.
  using Clock = std::function<domain::DateTime()>;
  static domain::DateTime systemNow();

  // Whether someone waits for an export: a teacher's own export runs at full speed, an
  // automatic one gives way to typing (foreground_work.h).
  using Urgency = data::Urgency;

  // read() refuses archives whose files unpack to more than this together (besides the
  // limits of each entry, backup_limits.h).
  static constexpr std::uint64_t defaultUnpackLimit = UINT64_MAX;

  // `installFault` is called between the steps of install (backup_install.h): tests make it
  // throw there.
  explicit BackupService(Clock clock = systemNow, std::uint64_t unpackLimit = defaultUnpackLimit,
                         InstallFault installFault = {});

  // Writes a backup of the open database (read inside a transaction, so no write is under
  // way) and of the pictures to the target file. The archive is built in memory, written
  // to a temporary file beside the target, flushed and renamed over the target: a failure
  // leaves no partly written file, and an existing target as it was.
  // (Named exportBackup: "export" is a C++ keyword.)
  Task<void> exportBackup(std::shared_ptr<AppDatabase> database, AppPaths paths,
                          std::filesystem::path targetFile,
                          Urgency urgency = Urgency::waitedFor) const;

  // Opens and checks a backup file. Fails with InvalidBackupException for anything it
  // cannot use: "invalid" for a damaged or foreign file, a manifest that is missing or
  // wrong, a picture entry whose name would not land inside the picture directory, entries
  // beyond the limits, or a database entry that is empty, foreign or broken (checked from a
  // temporary copy as every opening checks a file); "newerVersion" for a format above 1 or
  // a schema version above the program's. Touches nothing but the file it reads and that
  // copy.
  Task<BackupContents> read(std::filesystem::path file) const;

  // For an encrypted backup, before anything moves: opens its database read-only with the
  // password and holds it to the checks of a plain one (unlockBackupContents); the result
  // carries the password, which install needs. Fails with WrongPasswordException (the teacher
  // may try again) or InvalidBackupException.
  Task<BackupContents> unlock(BackupContents contents, std::string password) const;

  // Puts the backup's database and pictures in place of the current ones, which move into
  // paths.replacedDir(now): the new files are unpacked beside the old ones and flushed
  // first, then swapped (backup_install.h). On any failure the old files are back in place
  // and the failure is passed on. Only while the database is closed: as the action of
  // DatabaseSession::replaceData.
  // `progress` is called on the installing thread after each entry.
  Task<void> install(BackupContents contents, AppPaths paths,
                     InstallProgress progress = {}) const;

 private:
  Clock clock_;
  std::uint64_t unpackLimit_;
  InstallFault installFault_;
};

}  // namespace vidaroradi::data
