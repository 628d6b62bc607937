#pragma once

// Putting a read backup in place of the data so that a failure or a crash at any moment
// leaves either the old or the new data, complete, never an empty directory:
//   1. stage: the backup's database and pictures are unpacked into "import.partial" in the
//      data directory (beside the old files, on the same file system), checked and flushed;
//   2. commit: "import.partial" is renamed to "import.ready", which also names the directory
//      under "replaced" that takes the old data;
//   3. swap: the old journal, database and picture directory move there, the staged ones
//      take their places, and "import.ready" is removed.
// A failure in 1 or 2 removes the staging; a failure in 3 undoes the swap. Only while the
// database is closed.

#include <cstdint>
#include <functional>
#include <string_view>

#include "data/backup/backup_reader.h"
#include "data/storage/app_paths.h"
#include "domain/date_time.h"

namespace vidaroradi::data {

// Called between the steps ("staged", "committed", "movedDatabase", "movedPictures") and
// after each unpacked entry ("entry"); a test makes it throw to see the files come back.
using InstallFault = std::function<void(std::string_view step)>;

// Called on the installing thread after each unpacked entry.
using InstallProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

void installBackupFiles(const BackupContents& contents, const AppPaths& paths,
                        domain::DateTime now, const InstallProgress& progress = {},
                        const InstallFault& fault = {});

// At start-up, before the database is opened: removes an unfinished staging, finishes a
// committed swap, and (after a crash of an earlier version's import, which set the database
// aside before writing the new one) brings the newest set-aside database back when none is
// in place. Throws when a committed swap cannot be finished; the files then stay as they are.
void recoverInterruptedInstall(const AppPaths& paths);

}  // namespace vidaroradi::data
