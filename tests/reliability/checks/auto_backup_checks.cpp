/*
 * Runs automatic backups of a small sample data set and checks them under two faults: a kill at a
 * random moment and a disk with little room. killAutoBackupCheck first times one backup in a child
 * process. It then forks a writer for each run, kills it after a random delay, and reads every
 * archive found under a final name back through BackupService. One more backup at the end must
 * clear the leftovers. autoBackupDiskFullCases wraps the same writer as disk-full cases that
 * expect a given AutoBackupError reason.
 */
#include "reliability/checks/auto_backup_checks.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include "data/async/main_loop.h"
#include "data/backup/auto_backup_names.h"
#include "data/backup/auto_backup_writer.h"
#include "data/backup/backup_service.h"
#include "data/database/database_file.h"

namespace vidaroradi::reliability {

using namespace vidaroradi::data;
namespace fs = std::filesystem;

namespace {

// The base time of every backup written here; each backup's time is this plus an offset.
constexpr domain::DateTime kFirstBackup = domain::DateTime::fromSeconds(1'781'500'000);

void prepareData(const fs::path& dataDir) {
  createSampleDatabase(dataDir / "vidaroradi.sqlite", std::nullopt);
  fs::create_directories(dataDir / "pictures");
  // The fixed seed makes every call write the same three 128 KiB pictures, each named by the
  // SHA-256 of its bytes.
  std::mt19937 random(11);
  for (int i = 0; i < 3; ++i) {
    std::string bytes(128 * 1024, '\0');
    for (auto& byte : bytes) byte = static_cast<char>(random());
    writeBytes(dataDir / "pictures" / (sha256(bytes) + ".jpg"), bytes);
  }
}

// Writes automatic backups until killed (or `count` of them), one second apart in name.
int backUpRepeatedly(const fs::path& dataDir, const fs::path& folder, int first, int count) {
  // One open database serves all `count` backups and is closed after the last one.
  auto database = waitFor(openDatabaseFile(dataDir / "vidaroradi.sqlite", std::nullopt));
  for (int i = 0; i < count; ++i) {
    // Offsets: the timing run uses 0, run r uses 10 × (r + 1) up to 10 × (r + 1) + 4, and the
    // backup after the kills uses 10 × (runs + 2). With 8 runs that gives 0, then 10–14 up to
    // 80–84, then 100, so no two backups share a second.
    const auto time = domain::DateTime::fromSeconds(kFirstBackup.seconds() + first + i);
    waitFor(writeAutoBackup(database, AppPaths{dataDir}, folder, 3, [time] { return time; }));
  }
  waitFor(database->close());
  return 0;
}

// Every file in the folder that is not an archive under its final name: whatever temporary
// name the program or the archive library wrote ("….tmp", "….tmp.XXXXXX"), and their bytes.
std::vector<fs::path> leftoversIn(const fs::path& folder, std::uintmax_t* bytes = nullptr) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (isAutoBackupFileName(entry.path().filename().string())) continue;
    found.push_back(entry.path());
    std::error_code ignored;
    // Keeps the largest single file rather than the total; the caller passes the same variable on
    // every run, so it ends as the maximum over all kills.
    if (bytes) *bytes = std::max(*bytes, fs::file_size(entry.path(), ignored));
  }
  return found;
}

std::vector<fs::path> archivesIn(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (isAutoBackupFileName(entry.path().filename().string())) found.push_back(entry.path());
  }
  return found;
}

}  // namespace

Report killAutoBackupCheck(int runs, unsigned seed) {
  Report report("kill -9 during an automatic backup");
  ScratchDir scratch;
  const fs::path dataDir = scratch.path() / "data";
  const fs::path folder = scratch.path() / "stick";
  fs::create_directories(dataDir);
  fs::create_directories(folder);
  prepareData(dataDir);
  const std::string database = readBytes(dataDir / "vidaroradi.sqlite");

  // How long one backup takes here: the kills fall within a few of them.
  const auto start = std::chrono::steady_clock::now();
  const ChildOutcome timing =
      runInChild([&] { return backUpRepeatedly(dataDir, folder, 0, 1); }, std::chrono::seconds(60));
  const auto oneBackup = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - start);
  if (!timing.exited || timing.exitCode != 0) report.fail("a backup without a kill failed");

  std::mt19937 random(seed);
  int killedMidWrite = 0;
  int archivesChecked = 0;
  int leftTemporaries = 0, runsLeavingFiles = 0;
  std::uintmax_t largestLeftover = 0;
  for (int run = 0; run < runs; ++run) {
    // The parent forks here itself, so it holds the pid and can kill the child at a moment it
    // chooses.
    const int first = 10 * (run + 1);
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
      // 70 is the exit status when the backups throw; _exit keeps the child from returning into
      // the parent's loop and from running destructors such as scratch's.
      int code = 70;
      try {
        code = backUpRepeatedly(dataDir, folder, first, 5);
      } catch (...) {
      }
      ::_exit(code);
    }
    // The delay is uniform from zero to three backups' time. If one backup took 40 ms, the kill
    // comes within 0–120 ms, often before all five backups are done. A child that finishes first
    // exits normally and is not counted as killed.
    std::uniform_int_distribution<long> delay(0, 3 * oneBackup.count());
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) ++killedMidWrite;

    const auto left = leftoversIn(folder, &largestLeftover);
    leftTemporaries += static_cast<int>(left.size());
    if (!left.empty()) ++runsLeavingFiles;
    // Archives from earlier runs stay in the folder and are read again on each run, so the checked
    // count includes repeats.
    for (const auto& archive : archivesIn(folder)) {
      ++archivesChecked;
      try {
        // Read and installed the way an import does it, into a directory of its own.
        const BackupService service;
        ScratchDir restored;
        waitFor(service.install(waitFor(service.read(archive)), AppPaths{restored.path()}));
        // The restored database must equal the data set's file byte for byte; an archive holding
        // anything else counts as a fault, just like one that does not read.
        if (readBytes(restored.path() / "vidaroradi.sqlite") != database) {
          report.fail("run " + std::to_string(run) + ": " + archive.filename().string() +
                      " holds another database");
        }
      } catch (const std::exception& e) {
        report.fail("run " + std::to_string(run) + ": " + archive.filename().string() +
                    " does not read: " + e.what());
      }
    }
  }
  // The next backup clears what killed ones left behind.
  const ChildOutcome after = runInChild(
      [&] { return backUpRepeatedly(dataDir, folder, 10 * (runs + 2), 1); }, std::chrono::seconds(60));
  if (!after.exited || after.exitCode != 0) report.fail("the backup after the kills failed");
  const auto stayed = leftoversIn(folder);
  const int temporariesAfter = static_cast<int>(stayed.size());
  for (const auto& file : stayed) report.fail(file.filename().string() + " stayed after the next backup");
  if (archivesIn(folder).size() != 3) report.fail("the rotation did not keep three archives");

  report.figure("runs", std::to_string(runs));
  report.figure("one backup (ms)", formatDouble(static_cast<double>(oneBackup.count()) / 1000.0));
  report.figure("killed while writing", std::to_string(killedMidWrite));
  report.figure("archives under the final name checked", std::to_string(archivesChecked));
  report.figure("faults (partial or foreign archives under the final name)",
                std::to_string(report.failures.size()));
  report.figure("temporary files seen after kills", std::to_string(leftTemporaries));
  report.figure("kills that left files", std::to_string(runsLeavingFiles));
  report.figure("largest file left (KB)", formatDouble(static_cast<double>(largestLeftover) / 1000.0, 0));
  report.figure("temporary files after the next backup", std::to_string(temporariesAfter));
  return report;
}

namespace {

// Each case runs one automatic backup in the prepared directory. The operation returns false when
// the backup succeeds, true when it fails with the expected reason, and throws on any other
// reason. verify names the first archive or leftover still in the folder, or returns an empty
// string when there is none.
DiskFullCase autoBackupCase(std::string name, std::uint64_t allowance, AutoBackupError::Reason expected) {
  return DiskFullCase{
      .name = std::move(name),
      .prepare = [](const fs::path& dir) {
        prepareData(dir);
        fs::create_directories(dir / "stick");
      },
      .keptFiles = {"vidaroradi.sqlite"},
      .checkDatabase = true,
      .allowance = allowance,
      .operation = [expected](const fs::path& dir, const std::function<void()>&) {
        try {
          backUpRepeatedly(dir, dir / "stick", 0, 1);
          return false;
        } catch (const AutoBackupError& e) {
          if (e.reason() != expected) {
            throw std::runtime_error(std::string("another failure: ") + e.what());
          }
          return true;
        }
      },
      .verify = [](const fs::path& dir) -> std::string {
        const auto archives = archivesIn(dir / "stick");
        if (!archives.empty()) return archives.front().filename().string() + " was left";
        const auto left = leftoversIn(dir / "stick");
        if (!left.empty()) return left.front().filename().string() + " was left";
        return {};
      },
  };
}

}  // namespace

std::vector<DiskFullCase> autoBackupDiskFullCases() {
  // No room even for the snapshot beside the data: the data's disk is full, which the card
  // says as such; room for the snapshot but not for the archive: the folder is full.
  return {autoBackupCase("automatic backup with the data's disk full", 16 * 1024,
                         AutoBackupError::Reason::dataDiskFull),
          autoBackupCase("automatic backup into a full folder", 200 * 1024,
                         AutoBackupError::Reason::folderUnreachable)};
}

}  // namespace vidaroradi::reliability
