#include "data/backup/backup_service.h"

#include <glib.h>

#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>

#include "data/async/main_loop.h"
#include "data/backup/backup_reader.h"
#include "data/backup/zip_archive.h"
#include "data/database/database_file.h"
#include "data/storage/durable_file.h"
#include "data/storage/no_follow_directory.h"

namespace vidaroradi::data {

namespace {

// The same rule as isEncryptedDatabaseFile, applied to the bytes that go into the backup,
// so the flag always describes exactly those bytes.
bool isEncryptedDatabaseBytes(std::string_view bytes) {
  return !bytes.empty() && !bytes.starts_with(std::string_view("SQLite format 3\0", 16));
}

void writeBackupFile(const std::string& database, const AppPaths& paths,
                     const std::filesystem::path& target, domain::DateTime now) {
  const BackupManifest manifest{.format = BackupManifest::currentFormat,
                                .schemaVersion = AppDatabase::schemaVersion,
                                .createdAt = now,
                                .encrypted = isEncryptedDatabaseBytes(database)};
  const std::string manifestJson = manifest.toJson();

  std::vector<std::pair<std::string, std::string>> pictures;
  // Only the pictures' own files: a linked directory or file leads out of the data directory.
  if (const auto directory = NoFollowDirectory::open(paths.pictures())) {
    for (const auto& name : directory->plainFiles()) {
      pictures.emplace_back(std::string(kPicturePrefix) + name, directory->read(name));
    }
  }

  std::vector<ZipEntryToWrite> entries;
  entries.reserve(2 + pictures.size());
  entries.push_back({std::string(kManifestEntry), manifestJson, true});
  entries.push_back({std::string(kDatabaseEntry), database, true});
  for (const auto& [name, bytes] : pictures) entries.push_back({name, bytes, false});
  const std::string archive = writeZip(entries, static_cast<std::time_t>(now.seconds()));

  replaceFile(target, archive, temporaryBeside(target));
}

void installFiles(const BackupArchive& archive, const AppPaths& paths, domain::DateTime now) {
  // Checked again here: contents need not come from read().
  for (const auto& entry : archive.files) {
    if (entry.name.starts_with(kPicturePrefix) &&
        !isSafePictureEntry(entry.name)) {
      throw std::invalid_argument("Unsafe picture name in the backup: " + entry.name);
    }
  }

  const std::filesystem::path aside = paths.replacedDir(now);
  std::filesystem::path journal = paths.databaseFile();
  journal += "-journal";
  const std::filesystem::path current[] = {paths.databaseFile(), journal, paths.pictures()};
  std::vector<std::pair<std::filesystem::path, std::filesystem::path>> moves;
  for (const auto& item : current) {
    if (!std::filesystem::exists(std::filesystem::symlink_status(item))) continue;
    const std::filesystem::path target = aside / item.filename();
    // Never over data set aside before (two imports within one second).
    if (std::filesystem::exists(std::filesystem::symlink_status(target))) {
      throw std::runtime_error("Cannot set the old data aside: " + target.string() +
                               " exists already");
    }
    moves.emplace_back(item, target);
  }
  std::filesystem::create_directories(aside);
  for (const auto& [from, to] : moves) std::filesystem::rename(from, to);
  syncDirectory(aside);
  syncDirectory(aside.parent_path());
  syncDirectory(paths.root);

  std::filesystem::create_directories(paths.pictures());
  for (const auto& entry : archive.files) {
    if (entry.name == kDatabaseEntry) {
      replaceFile(paths.databaseFile(), entry.bytes, temporaryBeside(paths.databaseFile()), false);
    } else if (entry.name.starts_with(kPicturePrefix)) {
      const std::filesystem::path target =
          paths.pictures() / std::string(pictureFileName(entry.name));
      replaceFile(target, entry.bytes, temporaryBeside(target), false);
    }
  }
  syncDirectory(paths.pictures());
  syncDirectory(paths.root);
}

// GCC 12 destroys lambda temporaries inside a co_await expression twice, so every awaited
// task below is made in a statement of its own first.
Task<void> exportTo(std::shared_ptr<AppDatabase> database, AppPaths paths,
                    std::filesystem::path target, BackupService::Clock clock) {
  const std::filesystem::path file = paths.databaseFile();
  // Inside a transaction nothing writes to the file, so its bytes are one consistent state.
  Task<std::string> copying = database->worker().transaction([file](Connection& connection) {
    auto statement = connection.query("SELECT count(*) FROM sqlite_master");
    statement.step();
    return readWholeFile(file);
  });
  auto copy = std::make_shared<const std::string>(co_await copying);
  std::function<void()> write = [copy, paths, target, clock] {
    writeBackupFile(*copy, paths, target, clock());
  };
  Task<void> written = runInBackground(std::move(write));
  co_await written;
}

}  // namespace

domain::DateTime BackupService::systemNow() { return domain::DateTime{g_get_real_time()}; }

BackupService::BackupService(Clock clock, std::uint64_t unpackLimit)
    : clock_(std::move(clock)), unpackLimit_(unpackLimit) {}

Task<void> BackupService::exportBackup(std::shared_ptr<AppDatabase> database, AppPaths paths,
                                       std::filesystem::path targetFile) const {
  if (!database) throw std::invalid_argument("database");
  return exportTo(std::move(database), std::move(paths), std::move(targetFile), clock_);
}

Task<BackupContents> BackupService::read(std::filesystem::path file) const {
  return runInBackground<BackupContents>(
      [file = std::move(file), limit = unpackLimit_] { return readBackupFile(file, limit); });
}

Task<void> BackupService::install(BackupContents contents, AppPaths paths) const {
  if (!contents.archive) throw std::invalid_argument("contents");
  return runInBackground<void>([archive = contents.archive, paths = std::move(paths),
                                clock = clock_] { installFiles(*archive, paths, clock()); });
}

}  // namespace vidaroradi::data
