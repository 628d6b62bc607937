/*
 * Makes writes run out of room partway through an operation and checks that the operation fails
 * visibly and leaves the earlier files as they were. Room runs out in one of two ways. With no
 * small file system given, the child lowers its RLIMIT_FSIZE to the case's allowance and ignores
 * SIGXFSZ, so writes past the limit fail with an error instead of killing the process. With one
 * given, a filler file takes all but the allowance of its free space. Each case prepares a
 * directory, names the files that must keep their bytes, and runs an operation in a child that
 * returns true only when it saw the expected failure; an optional verify looks for leftovers.
 * diskFullCheck snapshots the kept files and rows, runs the child, removes the filler and
 * compares.
 */
#include "reliability/checks/disk_full.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <random>
#include <system_error>

#include "data/async/main_loop.h"
#include "data/backup/backup_service.h"
#include "data/database/database.h"
#include "data/database/database_file.h"
#include "data/session.h"
#include "data/storage/atomic_file.h"
#include "data/storage/preferences.h"

namespace vidaroradi::reliability {

using namespace vidaroradi::data;

namespace {

// Fills the file system with a filler file until only `freeBytes` remain.
void fillUpTo(const std::filesystem::path& mount, std::uint64_t freeBytes) {
  // Writes 64 KiB chunks until write fails or returns 0, then truncates the filler by freeBytes.
  // For example, 10 MiB written and freeBytes = 256 KiB leaves a filler of 10 MiB minus 256 KiB.
  // If fewer than freeBytes were written, the filler is cut to zero.
  const auto filler = mount / "filler";
  int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot create the filler");
  std::string chunk(1 << 16, '\0');
  std::uint64_t written = 0;
  for (;;) {
    ssize_t n = ::write(fd, chunk.data(), chunk.size());
    if (n <= 0) break;
    written += static_cast<std::uint64_t>(n);
  }
  // Give back what the case may use.
  ::ftruncate(fd, static_cast<off_t>(written > freeBytes ? written - freeBytes : 0));
  ::fsync(fd);
  ::close(fd);
}


// True only when the change throws, the new key is not accepted, the file is unchanged byte for
// byte, and after space returns the old key still opens it. A change that succeeds returns false;
// a file that changed throws.
bool changePasswordFails(const std::filesystem::path& dir, const std::optional<std::string>& oldKey,
                         const std::optional<std::string>& newKey,
                         const std::function<void()>& restoreSpace) {
  DatabaseSession session(AppPaths{dir});
  auto state = waitFor(session.build());
  // For a plain start, oldKey is none and the state is not locked, so *oldKey is only read for an
  // encrypted file.
  if (std::holds_alternative<DatabaseLocked>(state) && !waitFor(session.unlock(*oldKey))) {
    return false;
  }
  const std::string before = readBytes(dir / "vidaroradi.sqlite");
  try {
    waitFor(session.changePassword(newKey));
    return false;
  } catch (const std::exception&) {
  }
  // Skipped for removal, where there is no new key to test.
  if (newKey && session.checkPassword(*newKey)) return false;
  // Compared before space returns and before any write. This is why these cases list no kept
  // files: the UPDATE below changes the file legitimately.
  if (readBytes(dir / "vidaroradi.sqlite") != before) {
    throw std::runtime_error("the file changed although the change failed");
  }
  restoreSpace();
  // The open database goes on writing with the old key: a page rewritten after the failure
  // must still read with it.
  auto database = session.database();
  waitFor(database->write([](WriteContext& context) {
    // Assigns each name to itself, so pages are written again through the connection that outlived
    // the failed change.
    context.connection().exec("UPDATE \"distribution_presets\" SET \"name\" = \"name\"");
  }));
  waitFor(session.close());
  return opensWith(dir / "vidaroradi.sqlite", oldKey);
}

constexpr const char* kAside = "replaced/2024-05-01T12-30-05/vidaroradi.sqlite";

// Data set aside by an import, larger than the space a case leaves (about 600 KB of
// students), beside the small sample database.
void prepareSetAside(const std::filesystem::path& dir) {
  // 6000 students with long names make the set-aside copy larger than the case's allowance; the
  // data file itself stays the small sample.
  createSampleDatabase(dir / "vidaroradi.sqlite", std::nullopt);
  std::filesystem::create_directories((dir / kAside).parent_path());
  createSampleDatabase(dir / kAside, std::nullopt);
  auto database = waitFor(openDatabaseFile(dir / kAside, std::nullopt));
  waitFor(database->write([](WriteContext& context) {
    const auto classId = context.select<SchoolClass>().front().id;
    for (int i = 0; i < 6000; ++i) {
      context.insert(StudentPatch{.classId = classId,
                                  .firstName = "Vorname " + std::to_string(i),
                                  .lastName = "Ein recht langer Nachname Nummer " + std::to_string(i),
                                  .avatarSeed = "abc123"});
    }
  }));
  waitFor(database->close());
}

// Setting a password where a set-aside database cannot be encrypted for lack of space: the
// change fails as a whole and keeps every file, the set-aside one included.
bool setPasswordWithSetAsideFails(const std::filesystem::path& dir) {
  // No space is restored here. The case passes only if the change throws, the new password is
  // refused afterwards, and the session still holds an open database.
  DatabaseSession session(AppPaths{dir});
  waitFor(session.build());
  try {
    waitFor(session.changePassword(std::string("neu")));
    waitFor(session.close());
    return false;
  } catch (const std::exception&) {
  }
  const bool kept = !session.checkPassword("neu") && session.database() != nullptr;
  waitFor(session.close());
  return kept;
}

// Every name in the case directory that starts with this one counts as part of the backup when
// leftovers are searched.
constexpr const char* kBackupName = "backup.vidaroradi";

// A data directory whose backup is far larger than the space a case leaves: the sample
// database and 1 MiB of pictures (stored uncompressed in the archive, like any JPEG).
void prepareBackupSource(const std::filesystem::path& dir) {
  createSampleDatabase(dir / "vidaroradi.sqlite", std::nullopt);
  std::filesystem::create_directories(dir / "pictures");
  std::mt19937 random(7);
  // Four pictures of 256 KiB make 1 MiB. The seed 7 is fixed, so every case gets the same
  // pictures, named by their full digest.
  for (int i = 0; i < 4; ++i) {
    std::string bytes(256 * 1024, '\0');
    for (auto& byte : bytes) byte = static_cast<char>(random());
    writeBytes(dir / "pictures" / (sha256(bytes) + ".jpg"), bytes);
  }
}

void exportBackupTo(const std::filesystem::path& dir) {
  auto database = waitFor(openDatabaseFile(dir / "vidaroradi.sqlite", std::nullopt));
  // The exception is held until the database is closed, so a failed export still closes it before
  // the error goes on.
  std::exception_ptr failure;
  try {
    waitFor(BackupService().exportBackup(database, AppPaths{dir}, dir / kBackupName));
  } catch (...) {
    failure = std::current_exception();
  }
  waitFor(database->close());
  if (failure) std::rethrow_exception(failure);
}

// The export must fail with the write error itself (not some other fault on the way).
bool exportFailsForLackOfSpace(const std::filesystem::path& dir) {
  try {
    exportBackupTo(dir);
    return false;
  } catch (const std::system_error& e) {
    // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with EFBIG (file_too_large); a full
    // file system gives ENOSPC (no_space_on_device). Any other error is turned into a
    // runtime_error, which escapes the child.
    if (e.code() == std::errc::file_too_large || e.code() == std::errc::no_space_on_device) {
      return true;
    }
    throw std::runtime_error(std::string("the export failed with another error: ") + e.what());
  }
}

// The import must fail with the write error, and the old data must be open again.
bool importFailsForLackOfSpace(const std::filesystem::path& dir) {
  const BackupService service;
  const auto contents = waitFor(service.read(dir / kBackupName));
  DatabaseSession session(AppPaths{dir});
  waitFor(session.build());
  try {
    waitFor(session.replaceData(
        [&](const AppPaths& paths) { return service.install(contents, paths); }));
    waitFor(session.close());
    return false;
  } catch (const std::system_error& e) {
    if (e.code() != std::errc::file_too_large && e.code() != std::errc::no_space_on_device) {
      throw std::runtime_error(std::string("the import failed with another error: ") + e.what());
    }
  }
  // A database in the session after the failed replaceData means the old data were opened again.
  const bool reopened = session.database() != nullptr;
  waitFor(session.close());
  if (!reopened) throw std::runtime_error("the old data were not opened again");
  return true;
}

// What a failed export may leave: the previous backup (when there was one) and nothing else
// under the backup's name, neither a partial file nor a temporary one beside it.
std::string leftoverBackupFiles(const std::filesystem::path& dir, bool previousBackup) {
  // Collects every leftover name starting with the backup's name, e.g. with previousBackup and
  // files "backup.vidaroradi" and "backup.vidaroradi.part", the result is "left behind:
  // backup.vidaroradi.part".
  std::string found;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(kBackupName)) continue;
    if (name == kBackupName && previousBackup) continue;
    found += (found.empty() ? "" : ", ") + name;
  }
  return found.empty() ? std::string() : "left behind: " + found;
}

}  // namespace

std::vector<DiskFullCase> standardDiskFullCases() {
  // The shared key contains a single quote.
  const std::optional<std::string> key = "Pass'wort";
  std::vector<DiskFullCase> cases;
  // 64 classes with 32 KiB names make 2 MiB against a 256 KiB allowance, so the transaction must
  // fail.
  cases.push_back({
      .name = "write of 2 MB into the database",
      .prepare = [](const auto& dir) { createSampleDatabase(dir / "vidaroradi.sqlite", std::nullopt); },
      .keptFiles = {"vidaroradi.sqlite"},
      .checkDatabase = true,
      .allowance = 256 * 1024,
      .operation =
          [](const auto& dir, const auto&) {
            // True only when the write throws and a read on the same connection still works; if
            // that read throws too, the exception leaves the child.
            auto database = waitFor(openDatabaseFile(dir / "vidaroradi.sqlite", std::nullopt));
            try {
              waitFor(database->write([](WriteContext& context) {
                for (int i = 0; i < 64; ++i) {
                  context.insert(SchoolClassPatch{.name = std::string(32 * 1024, 'a' + i % 26),
                                                  .startYear = i,
                                                  .secondHalfStart = domain::DateTime{}});
                }
              }));
              return false;
            } catch (const std::exception&) {
              // The connection must still read after the failed write.
              waitFor(database->read([](ReadContext& c) { return c.select<SchoolClass>().size(); }));
              waitFor(database->close());
              return true;
            }
          },
  });
  cases.push_back({
      .name = "setting a password",
      .prepare = [](const auto& dir) { createSampleDatabase(dir / "vidaroradi.sqlite", std::nullopt); },
      // The child compares the file right after the failure, before it writes again.
      .keptFiles = {},
      .checkDatabase = true,
      .allowance = 16 * 1024,
      .operation = [key](const auto& dir, const auto& restore) {
        return changePasswordFails(dir, std::nullopt, key, restore);
      },
  });
  cases.push_back({
      .name = "setting a password with data set aside",
      .prepare = prepareSetAside,
      .keptFiles = {"vidaroradi.sqlite", kAside},
      .checkDatabase = true,
      // Room for the data's encrypted copy, not for the set-aside one's.
      .allowance = 256 * 1024,
      .operation = [](const auto& dir, const auto&) { return setPasswordWithSetAsideFails(dir); },
      .verify = [](const auto& dir) -> std::string {
        if (std::filesystem::exists(dir / "password-change")) return "the marker is left behind";
        if (std::filesystem::exists(dir / (std::string(kAside) + ".encrypting"))) {
          return "the encrypted copy is left behind";
        }
        if (std::filesystem::exists(dir / "vidaroradi.sqlite.rekey")) return "\".rekey\" left behind";
        return {};
      },
  });
  cases.push_back({
      .name = "changing a password",
      .prepare = [key](const auto& dir) { createSampleDatabase(dir / "vidaroradi.sqlite", key); },
      .keptFiles = {},
      .checkDatabase = true,
      .key = key,
      .allowance = 16 * 1024,
      .operation = [key](const auto& dir, const auto& restore) {
        return changePasswordFails(dir, key, std::optional<std::string>("anderes"), restore);
      },
  });
  cases.push_back({
      .name = "removing a password",
      .prepare = [key](const auto& dir) { createSampleDatabase(dir / "vidaroradi.sqlite", key); },
      .keptFiles = {},
      .checkDatabase = true,
      .key = key,
      .allowance = 16 * 1024,
      .operation = [key](const auto& dir, const auto& restore) {
        return changePasswordFails(dir, key, std::nullopt, restore);
      },
  });
  cases.push_back({
      .name = "saving the preferences",
      .prepare =
          [](const auto& dir) {
            writeFileAtomically(dir / Preferences::kFileName, "{\n  \"sidebar.width\": 300.0\n}");
          },
      .keptFiles = {Preferences::kFileName},
      // Less than the smallest content the store writes.
      .allowance = 16,
      .operation =
          [](const auto& dir, const auto&) {
            try {
              // 64 KiB of content against a 16-byte allowance, so this write must throw.
              writeFileAtomically(dir / Preferences::kFileName, std::string(64 * 1024, ' ') + "{}");
              return false;
            } catch (const std::runtime_error&) {
              // The store itself keeps its values and drops the failed write quietly.
              auto preferences = Preferences::load(dir);
              // The limit is still in force, so flush cannot write either; the case passes when
              // flush does not throw and the value set in memory is still read back.
              preferences->setDouble("sidebar.width", 310);
              preferences->flush();
              return preferences->getDouble("sidebar.width") == 310.0;
            }
          },
      .verify =
          [](const auto& dir) -> std::string {
            for (const auto& entry : std::filesystem::directory_iterator(dir)) {
              // Any name containing ".tmp-" counts as a temporary file the failed write left
              // behind.
              if (entry.path().filename().string().find(".tmp-") != std::string::npos) {
                return "temporary file left behind: " + entry.path().filename().string();
              }
            }
            return {};
          },
  });
  for (const bool previousBackup : {false, true}) {
    cases.push_back({
        .name = previousBackup ? "exporting a backup over a previous one" : "exporting a backup",
        .prepare =
            [previousBackup](const auto& dir) {
              prepareBackupSource(dir);
              // The previous backup is exported during prepare, before any limit, so it is whole
              // and listed as a kept file.
              if (previousBackup) exportBackupTo(dir);
            },
        .keptFiles = previousBackup ? std::vector<std::string>{kBackupName}
                                    : std::vector<std::string>{},
        .checkDatabase = true,
        // A quarter of the archive.
        .allowance = 256 * 1024,
        .operation = [](const auto& dir, const auto&) { return exportFailsForLackOfSpace(dir); },
        .verify = [previousBackup](const auto& dir) {
          return leftoverBackupFiles(dir, previousBackup);
        },
    });
  }
  cases.push_back({
      .name = "importing a backup",
      .prepare =
          [](const auto& dir) {
            // The backup comes from other data with 1 MiB of pictures; the current data
            // have a picture of their own.
            const auto source = dir / "source";
            std::filesystem::create_directories(source);
            prepareBackupSource(source);
            exportBackupTo(source);
            // Only the archive stays; the source directory is removed so the case directory holds
            // just the backup and the old data.
            std::filesystem::rename(source / kBackupName, dir / kBackupName);
            std::filesystem::remove_all(source);
            createSampleDatabase(dir / "vidaroradi.sqlite", std::nullopt, "Altdaten");
            std::filesystem::create_directories(dir / "pictures");
            writeBytes(dir / "pictures" / "old.jpg", "old picture");
          },
      .keptFiles = {"vidaroradi.sqlite", "pictures/old.jpg"},
      .checkDatabase = true,
      // Less than one picture of the backup.
      .allowance = 200 * 1024,
      .operation = [](const auto& dir, const auto&) { return importFailsForLackOfSpace(dir); },
      .verify = [](const auto& dir) -> std::string {
        for (const char* name : {"import.partial", "import.ready"}) {
          if (std::filesystem::exists(dir / name)) return std::string(name) + " left behind";
        }
        // Exactly one entry must remain: the old picture.
        if (std::distance(std::filesystem::directory_iterator(dir / "pictures"),
                          std::filesystem::directory_iterator()) != 1) {
          return "the picture directory changed";
        }
        return {};
      },
  });
  return cases;
}

// Each case runs in its own scratch directory on the small file system, or in the system's
// temporary directory when none is given.
Report diskFullCheck(const std::vector<DiskFullCase>& cases,
                     const std::filesystem::path& smallFileSystem) {
  Report report(smallFileSystem.empty() ? "disk full (file size limit)"
                                        : "disk full (small file system)");
  int failedAsExpected = 0, changedFiles = 0;
  for (const auto& c : cases) {
    ScratchDir dir(smallFileSystem);
    c.prepare(dir.path());
    std::map<std::string, std::string> before;
    // Kept files and rows are read before any space is taken away, with the whole disk still
    // available.
    for (const auto& name : c.keptFiles) before[name] = readBytes(dir.path() / name);
    const std::string rowsBefore =
        c.checkDatabase ? dumpRows(dir.path() / "vidaroradi.sqlite", c.key) : std::string();
    // The filler is created only after prepare, so preparing always has full space.
    if (!smallFileSystem.empty()) fillUpTo(smallFileSystem, c.allowance);
    ChildOutcome outcome = runInChild(
        [&]() -> int {
          if (smallFileSystem.empty()) {
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            // RLIMIT_FSIZE caps the size of each file the process writes, not the total, so the
            // allowance applies per file. Only the soft limit is lowered, which lets restoreSpace
            // raise it back to the hard limit.
            limit.rlim_cur = c.allowance;
            ::setrlimit(RLIMIT_FSIZE, &limit);
          }
          auto restoreSpace = [&] {
            if (smallFileSystem.empty()) {
              rlimit limit{};
              ::getrlimit(RLIMIT_FSIZE, &limit);
              limit.rlim_cur = limit.rlim_max;
              ::setrlimit(RLIMIT_FSIZE, &limit);
            } else {
              std::error_code ignored;
              // Removing the filler from inside the child gives the rest of the operation its
              // space back.
              std::filesystem::remove(smallFileSystem / "filler", ignored);
            }
          };
          // 0 means the failure was seen and 10 means the operation succeeded; any other code or
          // signal comes from runInChild, for example 70 for an escaping exception.
          return c.operation(dir.path(), restoreSpace) ? 0 : 10;
        },
        std::chrono::seconds(60));
    std::error_code ignored;
    // The filler goes before the comparisons, so reading files and dumping rows have room.
    std::filesystem::remove(smallFileSystem / "filler", ignored);
    if (outcome.exited && outcome.exitCode == 0) {
      ++failedAsExpected;
    } else if (outcome.exited && outcome.exitCode == 10) {
      report.fail(c.name + ": reported success although the space ran out");
    } else {
      report.fail(c.name + ": the child ended with " +
                  (outcome.timedOut ? "a time-out"
                   : outcome.exited ? "exit code " + std::to_string(outcome.exitCode)
                                    : "signal " + std::to_string(outcome.signal)));
    }
    for (const auto& [name, bytes] : before) {
      // Any kept file whose bytes differ from the snapshot is a fault, whatever the child
      // reported.
      if (readBytes(dir.path() / name) != bytes) {
        ++changedFiles;
        report.fail(c.name + ": " + name + " changed");
      }
    }
    if (c.checkDatabase) {
      try {
        // An exception here means the database no longer opens with its key.
        if (dumpRows(dir.path() / "vidaroradi.sqlite", c.key) != rowsBefore) {
          report.fail(c.name + ": the rows differ afterwards");
        }
      } catch (const std::exception& e) {
        report.fail(c.name + ": the database no longer opens with its password: " + e.what());
      }
    }
    // Cases without verify have no extra leftover test.
    if (std::string problem = c.verify ? c.verify(dir.path()) : std::string();
        !problem.empty()) {
      report.fail(c.name + ": " + problem);
    }
  }
  report.figure("cases", std::to_string(cases.size()));
  report.figure("failures reported to the caller", std::to_string(failedAsExpected));
  report.figure("original files changed", std::to_string(changedFiles));
  return report;
}

}  // namespace vidaroradi::reliability
