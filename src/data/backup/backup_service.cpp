#include "data/backup/backup_service.h"

#include <glib.h>
#include <sys/stat.h>

#include <cerrno>

#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>

#include "data/async/main_loop.h"
#include "data/async/thread_priority.h"
#include "data/backup/backup_install.h"
#include "data/backup/backup_limits.h"
#include "data/backup/backup_reader.h"
#include "data/backup/zip_archive.h"
#include "data/database/database_file.h"
#include "data/storage/durable_file.h"
#include "data/storage/no_follow_directory.h"

namespace vidaroradi::data {

namespace {

// Removes a file when the scope ends, however it ends.
class RemovedAtEnd {
 public:
  explicit RemovedAtEnd(std::filesystem::path file) : file_(std::move(file)) {}
  ~RemovedAtEnd() {
    std::error_code ignored;
    std::filesystem::remove(file_, ignored);
  }
  RemovedAtEnd(const RemovedAtEnd&) = delete;
  RemovedAtEnd& operator=(const RemovedAtEnd&) = delete;
  const std::filesystem::path& path() const { return file_; }

 private:
  std::filesystem::path file_;
};

// The archive of the database snapshot and the pictures, streamed into a temporary file
// beside the target, flushed and renamed over it: a failure leaves no partly written file,
// and an existing target as it was.
// In the background the work goes in small steps, each after typing has paused.
void writeBackupFile(const std::filesystem::path& snapshot, const AppPaths& paths,
                     const std::filesystem::path& target, domain::DateTime now,
                     BackupService::Urgency urgency) {
  const std::function<void()> betweenSteps = urgency == BackupService::Urgency::background
                                                 ? std::function<void()>(waitUntilForegroundQuiet)
                                                 : std::function<void()>();
  const BackupManifest manifest{.format = BackupManifest::currentFormat,
                                .schemaVersion = AppDatabase::schemaVersion,
                                .createdAt = now,
                                .encrypted = isEncryptedDatabaseFile(snapshot)};
  const std::string manifestJson = manifest.toJson();
  // Never a backup that the import would refuse.
  BackupBudget budget;
  budget.addManifest(manifestJson.size());
  budget.addDatabase(std::filesystem::file_size(snapshot));

  std::vector<ZipFileEntryToWrite> entries;
  entries.push_back({.name = std::string(kManifestEntry),
                     .bytes = manifestJson,
                     .file = {},
                     .compressed = true});
  entries.push_back(
      {.name = std::string(kDatabaseEntry), .bytes = {}, .file = snapshot, .compressed = true});
  // The pictures are listed and later read through the opened directory, never through a
  // link: a picture replaced by a link after the listing fails the backup instead of
  // copying what the link points to.
  if (auto opened = NoFollowDirectory::open(paths.pictures())) {
    auto directory = std::make_shared<const NoFollowDirectory>(std::move(*opened));
    for (const auto& name : directory->plainFiles()) {
      struct stat info {};
      {
        const FileDescriptor fd = directory->openPlainFile(name);
        if (::fstat(fd.get(), &info) != 0) {
          throw std::system_error(errno, std::generic_category(), "Cannot read a picture");
        }
      }
      budget.addPicture(static_cast<std::uint64_t>(info.st_size));
      entries.push_back({.name = std::string(kPicturePrefix) + name,
                         .bytes = {},
                         .file = {},
                         .compressed = false,
                         .open = [directory, name] { return directory->openPlainFile(name); }});
    }
  }

  const std::filesystem::path temporary = temporaryBeside(target);
  try {
    writeZipFile(temporary, entries, static_cast<std::time_t>(now.seconds()), betweenSteps);
    // Each flush shares the disk's journal with the teacher's next write: one at a time,
    // each after a pause in the typing.
    if (betweenSteps) betweenSteps();
    syncFile(temporary);
    if (betweenSteps) betweenSteps();
    std::filesystem::rename(temporary, target);
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    throw;
  }
  if (betweenSteps) betweenSteps();
  syncDirectory(target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path());
}

// GCC 12 destroys lambda temporaries inside a co_await expression twice, so every awaited
// task below is made in a statement of its own first.
Task<void> exportTo(std::shared_ptr<AppDatabase> database, AppPaths paths,
                    std::filesystem::path target, BackupService::Clock clock,
                    BackupService::Urgency urgency) {
  const std::filesystem::path file = paths.databaseFile();
  // A snapshot beside the database, under a name the next opening removes should the
  // program die before this export does: inside a transaction nothing writes to the file, so
  // the copy, made in chunks, is one consistent state.
  auto snapshot = std::make_shared<RemovedAtEnd>(temporaryBeside(file));
  if (urgency == BackupService::Urgency::background) {
    // The copy holds the database worker: it starts only while typing pauses.
    Task<void> quiet = runInBackground(std::function<void()>(waitUntilForegroundQuiet));
    co_await quiet;
  }
  Task<void> copying = database->worker().transaction(
      [file, copy = snapshot->path()](Connection& connection) {
        auto statement = connection.query("SELECT count(*) FROM sqlite_master");
        statement.step();
        copyFileInChunks(file, copy);
      },
      urgency);
  std::optional<std::system_error> snapshotFailure;
  try {
    co_await copying;
  } catch (const std::system_error& e) {
    snapshotFailure.emplace(e.code(), e.what());
  }
  if (snapshotFailure) throw SnapshotWriteError(snapshotFailure->code(), snapshotFailure->what());
  // The snapshot goes before the export completes (not whenever the last copy of this
  // closure is dropped), so a caller may remove the directory right afterwards.
  std::function<void()> write = [copy = snapshot->path(), paths, target, clock, urgency] {
    const RemovedAtEnd removed(copy);
    if (urgency == BackupService::Urgency::background) lowerThisThreadsPriority();
    writeBackupFile(copy, paths, target, clock(), urgency);
  };
  Task<void> written = runInBackground(std::move(write));
  co_await written;
}

}  // namespace

domain::DateTime BackupService::systemNow() { return domain::DateTime{g_get_real_time()}; }

BackupService::BackupService(Clock clock, std::uint64_t unpackLimit, InstallFault installFault)
    : clock_(std::move(clock)), unpackLimit_(unpackLimit), installFault_(std::move(installFault)) {}

Task<void> BackupService::exportBackup(std::shared_ptr<AppDatabase> database, AppPaths paths,
                                       std::filesystem::path targetFile,
                                       Urgency urgency) const {
  if (!database) throw std::invalid_argument("database");
  return exportTo(std::move(database), std::move(paths), std::move(targetFile), clock_, urgency);
}

Task<BackupContents> BackupService::read(std::filesystem::path file) const {
  return runInBackground<BackupContents>(
      [file = std::move(file), limit = unpackLimit_] { return readBackupFile(file, limit); });
}

Task<BackupContents> BackupService::unlock(BackupContents contents, std::string password) const {
  return runInBackground<BackupContents>(
      [contents = std::move(contents), password = std::move(password)] {
        return unlockBackupContents(contents, password);
      });
}

Task<void> BackupService::install(BackupContents contents, AppPaths paths,
                                  InstallProgress progress) const {
  if (!contents.archive) throw std::invalid_argument("contents");
  return runInBackground<void>([contents = std::move(contents), paths = std::move(paths),
                                clock = clock_, fault = installFault_,
                                progress = std::move(progress)] {
    installBackupFiles(contents, paths, clock(), progress, fault);
  });
}

}  // namespace vidaroradi::data
