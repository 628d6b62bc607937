#include "data/backup/backup_install.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>

#include "data/database/database_file.h"
#include "data/storage/data_directory.h"
#include "data/storage/durable_file.h"

namespace vidaroradi::data {

namespace {

constexpr std::string_view kAsideNameFile = "replaced-into";

// The files of one swap: live in the data directory, staged in "import.ready", and aside in
// the directory under "replaced".
struct SwapFiles {
  std::filesystem::path ready;
  std::filesystem::path liveDatabase, liveJournal, livePictures;
  std::filesystem::path stagedDatabase, stagedPictures;
  std::filesystem::path aside, asideDatabase, asideJournal, asidePictures;
};

std::filesystem::path partialDir(const AppPaths& paths) { return paths.root / "import.partial"; }
std::filesystem::path readyDir(const AppPaths& paths) { return paths.root / "import.ready"; }

bool existsHere(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

void removeTree(const std::filesystem::path& directory) {
  // remove_all removes links themselves, never what they point to.
  std::filesystem::remove_all(directory);
}

SwapFiles swapFiles(const AppPaths& paths) {
  SwapFiles files;
  files.ready = readyDir(paths);
  files.liveDatabase = paths.databaseFile();
  files.liveJournal = files.liveDatabase;
  files.liveJournal += "-journal";
  files.livePictures = paths.pictures();
  files.stagedDatabase = files.ready / files.liveDatabase.filename();
  files.stagedPictures = files.ready / files.livePictures.filename();
  // The name was written by stage(); a name that is not one plain part is no name of ours.
  const std::string name = readWholeFile(files.ready / kAsideNameFile, 256);
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of(std::string_view("/\0", 2)) != std::string::npos) {
    throw std::runtime_error("The interrupted import names no valid directory");
  }
  files.aside = paths.root / "replaced" / name;
  files.asideDatabase = files.aside / files.liveDatabase.filename();
  files.asideJournal = files.aside / files.liveJournal.filename();
  files.asidePictures = files.aside / files.livePictures.filename();
  return files;
}

void call(const InstallFault& fault, std::string_view step) {
  if (fault) fault(step);
}

void unpackInto(const ZipReader& zip, const ZipEntryInfo& entry,
                const std::filesystem::path& file, unsigned mode) {
  // A picture name given twice: the later entry wins, as it always did.
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
  NewFileWriter writer(file, mode);
  zip.unpack(entry, [&writer](std::string_view chunk) { writer.append(chunk); });
  // Flushed all at once below (syncfs): one flush per picture made large imports slow.
  writer.finish(false);
}

// Everything written below `directory` reaches the disk: one flush of its file system.
void flushFileSystem(const std::filesystem::path& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    throw std::system_error(errno, std::generic_category(), "open " + directory.string());
  }
  const int rc = ::syncfs(fd);
  const int error = errno;
  ::close(fd);
  if (rc != 0) throw std::system_error(error, std::generic_category(), "syncfs");
}

void stage(const BackupContents& contents, const AppPaths& paths, domain::DateTime now,
           const InstallProgress& progress, const InstallFault& fault) {
  const BackupArchive& archive = *contents.archive;
  const std::filesystem::path staging = partialDir(paths);
  const std::filesystem::path database = staging / paths.databaseFile().filename();
  const std::filesystem::path pictures = staging / paths.pictures().filename();
  std::filesystem::create_directories(pictures);

  ZipReader zip(archive.file);
  const std::uint64_t total = archive.files.size();
  std::uint64_t done = 0;
  bool hasDatabase = false;
  for (const auto& entry : archive.files) {
    if (entry.name == kDatabaseEntry) {
      unpackInto(zip, entry, database, 0644);
      hasDatabase = true;
    } else if (entry.name.starts_with(kPicturePrefix)) {
      unpackInto(zip, entry, pictures / std::string(pictureFileName(entry.name)), 0644);
    }
    call(fault, "entry");
    if (progress) progress(++done, total);
  }
  if (!hasDatabase) throw std::runtime_error("The backup holds no database");
  // Again on what landed: the file may have changed since it was read. An encrypted one is
  // only ever installed once its password has opened it and it passed the same checks.
  if (contents.manifest.encrypted && !contents.password) {
    throw std::runtime_error("The encrypted backup has not been opened with its password");
  }
  checkBackupDatabase(database, contents.manifest.encrypted, contents.password);

  const std::filesystem::path aside = paths.replacedDir(now);
  if (existsHere(aside / paths.databaseFile().filename()) ||
      existsHere(aside / paths.pictures().filename())) {
    throw std::runtime_error("Cannot set the old data aside: " + aside.string() +
                             " holds data already");
  }
  {
    NewFileWriter name(staging / kAsideNameFile);
    name.append(aside.filename().string());
    name.finish(false);
  }
  flushFileSystem(staging);
  syncFile(database);
  syncDirectory(pictures);
  syncDirectory(staging);
  call(fault, "staged");
}

void finishSwap(const AppPaths& paths, const InstallFault& fault) {
  const std::filesystem::path ready = readyDir(paths);
  if (!existsHere(ready / paths.databaseFile().filename()) &&
      !existsHere(ready / paths.pictures().filename())) {
    // Swapped already; only the removal of the staging was cut short.
    removeTree(ready);
    syncDirectory(paths.root);
    return;
  }
  const SwapFiles f = swapFiles(paths);
  std::filesystem::create_directories(f.aside);
  if (existsHere(f.stagedDatabase)) {
    // The old journal leaves first: beside the new database it would be played into it.
    moveIfPresent(f.liveJournal, f.asideJournal);
    moveIfPresent(f.liveDatabase, f.asideDatabase);
    std::filesystem::rename(f.stagedDatabase, f.liveDatabase);
  }
  call(fault, "movedDatabase");
  if (existsHere(f.stagedPictures)) {
    moveIfPresent(f.livePictures, f.asidePictures);
    std::filesystem::rename(f.stagedPictures, f.livePictures);
  }
  call(fault, "movedPictures");
  syncDirectory(f.aside);
  syncDirectory(f.aside.parent_path());
  syncDirectory(paths.root);
  removeTree(f.ready);
  syncDirectory(paths.root);
}

// The opposite of finishSwap from wherever it stopped: what was staged goes back into
// "import.ready", what was set aside comes back, then the staging is removed.
void undoSwap(const AppPaths& paths) {
  const SwapFiles f = swapFiles(paths);
  // A staged item missing from "import.ready" is the one now in place.
  if (!existsHere(f.stagedPictures)) moveIfPresent(f.livePictures, f.stagedPictures);
  if (!existsHere(f.livePictures)) moveIfPresent(f.asidePictures, f.livePictures);
  if (!existsHere(f.stagedDatabase)) moveIfPresent(f.liveDatabase, f.stagedDatabase);
  if (!existsHere(f.liveDatabase)) moveIfPresent(f.asideDatabase, f.liveDatabase);
  if (!existsHere(f.liveJournal)) moveIfPresent(f.asideJournal, f.liveJournal);
  syncDirectory(paths.root);
  removeTree(f.ready);
  std::error_code ignored;
  std::filesystem::remove(f.aside, ignored);  // only when empty: it was made for this import
  syncDirectory(paths.root);
}

// An earlier version set the database aside before writing the new one: a crash in between
// left the data directory without a database. The newest set-aside one comes back (with its
// journal, and its pictures when none or an empty directory is in place).
void restoreSetAsideDatabase(const AppPaths& paths) {
  const std::filesystem::path database = paths.databaseFile();
  if (existsHere(database)) return;
  const std::filesystem::path replaced = paths.root / "replaced";
  std::error_code error;
  std::filesystem::path newest;
  for (std::filesystem::directory_iterator it(replaced, error), end; !error && it != end;
       it.increment(error)) {
    std::error_code statusError;
    if (it->symlink_status(statusError).type() != std::filesystem::file_type::directory) continue;
    if (std::filesystem::symlink_status(it->path() / database.filename(), statusError).type() !=
        std::filesystem::file_type::regular) {
      continue;
    }
    // The names are times in ISO form: the largest is the newest.
    if (newest.empty() || it->path().filename() > newest.filename()) newest = it->path();
  }
  if (newest.empty()) return;
  std::filesystem::path journal = database;
  journal += "-journal";
  moveIfPresent(newest / journal.filename(), journal);
  moveIfPresent(newest / database.filename(), database);
  const std::filesystem::path pictures = paths.pictures();
  if (existsHere(newest / pictures.filename())) {
    std::error_code emptyError;
    if (std::filesystem::is_directory(std::filesystem::symlink_status(pictures)) &&
        std::filesystem::is_empty(pictures, emptyError)) {
      std::filesystem::remove(pictures);
    }
    if (!existsHere(pictures)) moveIfPresent(newest / pictures.filename(), pictures);
  }
  syncDirectory(paths.root);
}

}  // namespace

void installBackupFiles(const BackupContents& contents, const AppPaths& paths,
                        domain::DateTime now, const InstallProgress& progress,
                        const InstallFault& fault) {
  if (!contents.archive) throw std::invalid_argument("contents");
  // Checked again here: contents need not come from read().
  for (const auto& entry : contents.archive->files) {
    if (entry.name.starts_with(kPicturePrefix) && !isSafePictureEntry(entry.name)) {
      throw std::invalid_argument("Unsafe picture name in the backup: " + entry.name);
    }
  }
  // Left by a failure that could not even clean up after itself.
  if (existsHere(partialDir(paths))) removeTree(partialDir(paths));
  if (existsHere(readyDir(paths))) throw std::runtime_error("An earlier import is unfinished");

  try {
    stage(contents, paths, now, progress, fault);
    std::filesystem::rename(partialDir(paths), readyDir(paths));
    syncDirectory(paths.root);
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove_all(partialDir(paths), ignored);
    throw;
  }
  try {
    call(fault, "committed");
    finishSwap(paths, fault);
  } catch (...) {
    try {
      undoSwap(paths);
    } catch (...) {
      // "import.ready" stays; the next start-up finishes the import.
    }
    throw;
  }
}

void recoverInterruptedInstall(const AppPaths& paths) {
  if (existsHere(partialDir(paths))) {
    removeTree(partialDir(paths));
    syncDirectory(paths.root);
  }
  if (existsHere(readyDir(paths))) {
    finishSwap(paths, {});
    return;
  }
  restoreSetAsideDatabase(paths);
}

}  // namespace vidaroradi::data
