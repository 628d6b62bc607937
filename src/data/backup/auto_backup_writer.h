#pragma once

// One automatic backup: the same archive as a manual export, written into the folder the
// teacher chose, followed by the rotation that keeps the newest automatic archives.

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/async/task.h"
#include "data/backup/backup_service.h"
#include "data/database/database.h"
#include "data/storage/app_paths.h"
#include "domain/date_time.h"

namespace vidaroradi::data {

// Why an automatic backup did not happen, in terms the teacher can act on.
class AutoBackupError : public std::runtime_error {
 public:
  enum class Reason {
    folderUnreachable,  // missing (a stick not plugged in), not writable, or full
    dataDiskFull,       // no room beside the data for the snapshot the backup is made from
    failed,             // anything else (the database could not be read, say)
  };
  AutoBackupError(Reason reason, const std::string& detail)
      : std::runtime_error("Automatic backup failed: " + detail), reason_(reason) {}
  Reason reason() const { return reason_; }

 private:
  Reason reason_;
};

// Writes "Vidaroradi-Auto-<time>.vidaroradi" into the folder (through a temporary name,
// flushed and renamed: the folder never holds a partial archive under that name), then
// removes the oldest automatic archives beyond `keep`. Returns the backup's time. Fails with
// AutoBackupError; the data directory is only read.
Task<domain::DateTime> writeAutoBackup(std::shared_ptr<AppDatabase> database, AppPaths paths,
                                       std::filesystem::path folder, int keep,
                                       BackupService::Clock clock);

// The rotation alone: removes the oldest regular files with the automatic name pattern beyond
// `keep`, and the temporary files (its own and the archive library's) left by an automatic
// backup whose process has died. `justWritten`, the name of the archive this backup wrote,
// always stays and counts as one of those kept. Never follows a link, never touches another
// name. Returns what it removed.
std::vector<std::filesystem::path> pruneAutoBackups(const std::filesystem::path& folder, int keep,
                                                    const std::string& justWritten = {});

}  // namespace vidaroradi::data
