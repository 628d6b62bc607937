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
#include <vector>

#include "data/async/task.h"
#include "data/backup/backup_manifest.h"
#include "data/backup/backup_reader.h"
#include "data/database/database.h"
#include "data/storage/app_paths.h"
#include "domain/date_time.h"

namespace vidaroradi::data {

class BackupService {
 public:
  // The current time; called on background threads.
  using Clock = std::function<domain::DateTime()>;
  static domain::DateTime systemNow();

  // read() refuses archives whose files unpack to more than this together.
  static constexpr std::uint64_t defaultUnpackLimit = std::uint64_t{2} << 30;

  explicit BackupService(Clock clock = systemNow, std::uint64_t unpackLimit = defaultUnpackLimit);

  // Writes a backup of the open database (read inside a transaction, so no write is under
  // way) and of the pictures to the target file. The archive is built in memory, written
  // to a temporary file beside the target, flushed and renamed over the target: a failure
  // leaves no partly written file, and an existing target as it was.
  // (Named exportBackup: "export" is a C++ keyword.)
  Task<void> exportBackup(std::shared_ptr<AppDatabase> database, AppPaths paths,
                          std::filesystem::path targetFile) const;

  // Opens and checks a backup file. Fails with InvalidBackupException for anything it
  // cannot use: "invalid" for a damaged or foreign file, a manifest that is missing or
  // wrong, a picture entry whose name would not land inside the picture directory, or
  // files that unpack to more than the limit; "newerVersion" for a format above 1 or a
  // schema version above the program's. Touches nothing but the file it reads.
  Task<BackupContents> read(std::filesystem::path file) const;

  // Moves the database file, its journal and the picture directory (those that exist) into
  // paths.replacedDir(now), then writes the backup's database and pictures in their place,
  // flushed to disk. Only while the database is closed: as the action of
  // DatabaseSession::replaceData. Every failure is passed on; what was moved aside stays.
  Task<void> install(BackupContents contents, AppPaths paths) const;

 private:
  Clock clock_;
  std::uint64_t unpackLimit_;
};

}  // namespace vidaroradi::data
