/*
 * Writes one automatic backup and rotates the folder. writeAutoBackup checks the folder, exports
 * through BackupService at one fixed time and maps each failure to an AutoBackupError reason. It
 * then runs pruneAutoBackups on a lowered-priority background thread. Rotation goes by name only,
 * the automatic pattern or the shape of a dead backup's temporary file, and removes regular files
 * only.
 */
#include "data/backup/auto_backup_writer.h"

#include <signal.h>

#include <cerrno>
#include <charconv>
#include <string_view>
#include <system_error>
#include <utility>

#include "data/async/foreground_work.h"
#include "data/async/main_loop.h"
#include "data/async/thread_priority.h"
#include "data/backup/auto_backup_names.h"

namespace vidaroradi::data {

namespace {

namespace fs = std::filesystem;

bool isRegularFile(const fs::directory_entry& entry) {
  std::error_code ec;
  // symlink_status does not follow links, so a link named like an archive is never counted or
  // removed; a status error also counts as not regular.
  return entry.symlink_status(ec).type() == fs::file_type::regular && !ec;
}

// What a backup killed mid-write leaves behind, when its process no longer runs: its own
// temporary name "<automatic name>.<pid>-<n>.tmp" (temporaryBeside's shape), and the archive
// library's "<that name>.XXXXXX" (six letters or digits), which it writes and then renames to
// the first.
bool isStaleTemporary(std::string_view name) {
  constexpr std::string_view kTmp = ".tmp";
  // The prefix has a capital V, so the first ".vidaroradi." ends the archive name: for
  // "Vidaroradi-Auto-2026-12-15T14-03-00.vidaroradi.1234-7.tmp.Ab12Cd", rest becomes
  // "1234-7.tmp.Ab12Cd".
  const std::size_t dot = name.find(".vidaroradi.");
  if (dot == std::string_view::npos) return false;
  const std::string_view archive = name.substr(0, dot + std::string_view(".vidaroradi").size());
  if (!isAutoBackupFileName(archive)) return false;
  std::string_view rest = name.substr(archive.size() + 1);
  const std::size_t tmp = rest.find(kTmp);
  if (tmp == std::string_view::npos) return false;
  const std::string_view library = rest.substr(tmp + kTmp.size());
  if (!library.empty()) {
    // Anything after ".tmp" must be a dot and exactly six letters or digits, as ".Ab12Cd".
    if (library.size() != 7 || library[0] != '.') return false;
    for (char c : library.substr(1)) {
      const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      if (!alnum) return false;
    }
  }
  rest = rest.substr(0, tmp);
  const std::size_t dash = rest.find('-');
  if (dash == std::string_view::npos) return false;
  long pid = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + dash, pid);
  // from_chars must consume every character before the dash, so "12x-7" is refused.
  if (error != std::errc() || end != rest.data() + dash || pid <= 0) return false;
  const std::string_view counter = rest.substr(dash + 1);
  if (counter.empty()) return false;
  for (char c : counter) {
    if (c < '0' || c > '9') return false;
  }
  // Signal 0 only probes the process: ESRCH means no such process, while any other result, such as
  // EPERM for another user's process, keeps the file.
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

bool isFolderProblem(const std::error_code& code) {
  switch (code.value()) {
    case ENOENT: case ENOTDIR: case EACCES: case EPERM: case EROFS: case ENOSPC:
    case EDQUOT: case EIO: case ENODEV: case ENXIO: case EFBIG:
      return true;
    default:
      return false;
  }
}

void requireFolder(const fs::path& folder) {
  std::error_code ec;
  // A relative path is refused like a missing one, so the target never depends on the working
  // directory.
  if (folder.empty() || !folder.is_absolute() || !fs::is_directory(folder, ec)) {
    throw AutoBackupError(AutoBackupError::Reason::folderUnreachable,
                          "no folder at " + folder.string());
  }
}

Task<void> exportInto(std::shared_ptr<AppDatabase> database, AppPaths paths, fs::path target,
                      domain::DateTime time) {
  const BackupService service([time] { return time; });
  co_await service.exportBackup(std::move(database), std::move(paths), std::move(target),
                                BackupService::Urgency::background);
}

Task<std::vector<fs::path>> pruneInBackground(fs::path folder, int keep, std::string written) {
  std::function<std::vector<fs::path>()> prune = [folder, keep, written] {
    lowerThisThreadsPriority();
    // Freeing an archive's blocks goes through the disk's journal like the teacher's writes.
    waitUntilForegroundQuiet();
    return pruneAutoBackups(folder, keep, written);
  };
  return runInBackground(std::move(prune));
}

}  // namespace

std::vector<fs::path> pruneAutoBackups(const fs::path& folder, int keep,
                                       const std::string& justWritten) {
  std::vector<std::string> archives;
  std::vector<fs::path> removed;
  std::error_code ec;
  // A listing error ends the loop quietly, and what was collected so far is still rotated.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!isRegularFile(*it)) continue;
    const std::string name = it->path().filename().string();
    if (isAutoBackupFileName(name)) {
      // The archive just written stays whatever the other names say (a clock that ran
      // ahead, another computer): it counts as one of those kept.
      if (name != justWritten) archives.push_back(name);
    } else if (isStaleTemporary(name)) {
      std::error_code ignored;
      if (fs::remove(it->path(), ignored)) removed.push_back(it->path());
    }
  }
  // At least one archive stays. Keep 3 with justWritten set leaves 2 others plus the new one, and
  // keep 0 or below still keeps the new one, or the newest other when justWritten is empty.
  const int othersKept = std::max(keep, 1) - (justWritten.empty() ? 0 : 1);
  for (const auto& name : autoBackupsBeyond(std::move(archives), othersKept)) {
    // remove() unlinks the name itself: even if it became a link meanwhile, its target stays.
    std::error_code ignored;
    if (fs::remove(folder / name, ignored)) removed.push_back(folder / name);
  }
  return removed;
}

Task<domain::DateTime> writeAutoBackup(std::shared_ptr<AppDatabase> database, AppPaths paths,
                                       fs::path folder, int keep, BackupService::Clock clock) {
  // Checked before the clock is read, so an unplugged stick fails as folderUnreachable without
  // starting an export.
  requireFolder(folder);
  const domain::DateTime time = clock();
  const fs::path target = folder / autoBackupFileName(time);
  try {
    Task<void> exporting = exportInto(std::move(database), std::move(paths), target, time);
    co_await exporting;
  } catch (const AutoBackupError&) {
    throw;
  } catch (const SnapshotWriteError& e) {
    const int code = e.code().value();
    const bool full = code == ENOSPC || code == EDQUOT || code == EFBIG;
    throw AutoBackupError(full ? AutoBackupError::Reason::dataDiskFull
                               : AutoBackupError::Reason::failed,
                          e.what());
  } catch (const std::system_error& e) {
    // Any other system error is folderUnreachable only when its code points at the target folder
    // or its device; otherwise it is failed.
    const auto reason = isFolderProblem(e.code()) ? AutoBackupError::Reason::folderUnreachable
                                                  : AutoBackupError::Reason::failed;
    throw AutoBackupError(reason, e.what());
  } catch (const std::exception& e) {
    throw AutoBackupError(AutoBackupError::Reason::failed, e.what());
  }
  // A failed rotation leaves one archive too many; the backup itself is done.
  try {
    Task<std::vector<fs::path>> pruning =
        pruneInBackground(folder, keep, target.filename().string());
    (void)co_await pruning;
  } catch (...) {
  }
  co_return time;
}

}  // namespace vidaroradi::data
