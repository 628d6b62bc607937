/*
 * Runs work on the database in a forked child, kills it with SIGKILL at a random moment, and then
 * inspects the files from the parent the way a later start of the program would. Parent and child
 * share a one-way pipe: spawn gives the write end to the child, which reports its progress (one
 * int per commit, or the bytes 'R' and 'D' around a password change or an import), and the parent
 * reads whatever arrived before the kill. The password and import checks first run the work once
 * without a kill to measure how long it takes, then draw delays of up to 1.2 times that. Before
 * each spawn, a reset puts back the same starting files, so one run's leftovers do not carry into
 * the next.
 */
#include "reliability/checks/crash_checks.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "data/async/main_loop.h"
#include "data/database/database.h"
#include "data/database/database_file.h"
#include "data/backup/backup_service.h"
#include "data/session.h"

namespace vidaroradi::reliability {

using namespace vidaroradi::data;
using Clock = std::chrono::steady_clock;

namespace {

// Written as one student's last name, so that a byte search of every file for this text shows
// whether student data lie anywhere in clear.
constexpr const char* kCanary = "Kanarienvogel-7f3e9a";

// Loops because write may accept only part of the buffer. On an error or a zero-length write the
// child ends at once with _exit, so nothing is thrown or unwound inside the forked process.
void writeAll(int fd, const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd, bytes, size);
    if (n <= 0) ::_exit(71);
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
}

// Waits up to `timeout` for one byte; false on time-out or end of file.
bool readByte(int fd, std::chrono::milliseconds timeout, char& byte) {
  // The timeout is in milliseconds. A timeout of 0 only looks at bytes already in the pipe, which
  // is how the parent picks up a 'D' sent before the kill.
  pollfd poller{fd, POLLIN, 0};
  if (::poll(&poller, 1, static_cast<int>(timeout.count())) <= 0) return false;
  // poll also reports readiness at end of file, when the child died without writing; read then
  // returns 0 and this yields false.
  return ::read(fd, &byte, 1) == 1;
}

// The read end belongs to the parent, which must close it after reaping the child.
struct Child {
  pid_t pid = -1;
  int fromChild = -1;
};

// Forks; the child gets the pipe's write end and runs `work`, which never returns.
template <class F>
Child spawn(F work) {
  // fds[0] is the read end, kept by the parent; fds[1] is the write end, handed to the child.
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::close(fds[0]);
    // Normal completion and an escaping exception both end in _exit, so control never returns into
    // the caller's loop in the child, and destructors such as ScratchDir's do not run there.
    try {
      work(fds[1]);
    } catch (...) {
      ::_exit(72);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  // The parent closes its copy of the write end, so once the child is dead the read end reports
  // end of file instead of blocking.
  return {pid, fds[0]};
}

// Occurrences of the text in every regular file below the directory.
std::size_t hitsBelow(const std::filesystem::path& directory, const std::string& text) {
  std::size_t hits = 0;
  // Symlinks are skipped because is_regular_file follows them, and a link to a file would
  // otherwise be counted a second time.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
    if (entry.is_regular_file() && !entry.is_symlink()) hits += countOccurrences(entry.path(), text);
  }
  return hits;
}

// SIGKILL cannot be caught, so the child gets no chance to finish or roll back. waitpid makes sure
// the process is gone, and no longer touching the files, before the parent looks at them.
void killAndReap(Child& child) {
  ::kill(child.pid, SIGKILL);
  int status = 0;
  ::waitpid(child.pid, &status, 0);
}

// Clears what an interrupted run may leave beside the file: the rollback journal, and the ".rekey"
// copy with its journal. A missing file is not an error.
void removeLeftovers(const std::filesystem::path& file) {
  std::error_code ignored;
  for (const char* suffix : {"-journal", ".rekey", ".rekey-journal"}) {
    std::filesystem::remove(file.string() + suffix, ignored);
  }
}

}  // namespace

// All runs write to the same file, so the file grows from run to run. Each run marks its rows with
// start_year = run, and the check looks only at those rows.
Report killWriterCheck(int runs, unsigned seed) {
  Report report("kill -9 of a writing child");
  ScratchDir dir;
  const auto file = dir.path() / "vidaroradi.sqlite";
  createSampleDatabase(file, std::nullopt);
  std::mt19937 random(seed);
  // The kill delay is drawn in microseconds, from 0 to 200 ms after the opening.
  std::uniform_int_distribution<int> delayUs(0, 200000);
  long acknowledgedTotal = 0;
  int integrityFailures = 0, missingTotal = 0, openFailures = 0, hotJournals = 0;

  for (int run = 0; run < runs; ++run) {
    Child child = spawn([&](int toParent) {
      auto database = waitFor(openDatabaseFile(file, std::nullopt));
      // The marker -1 is sent before any commit; the parent's poll waits for it, so the random
      // delay is counted from the opening.
      const std::int32_t open = -1;
      writeAll(toParent, &open, sizeof open);
      // Each iteration commits its own transaction holding one class that carries n as seconds. n
      // is sent only after waitFor returns, so every number the parent receives names a commit the
      // database has reported done.
      for (std::int32_t n = 0; n < 1'000'000; ++n) {
        waitFor(database->write([run, n](WriteContext& context) {
          context.insert(SchoolClassPatch{.name = "run " + std::to_string(run) + " #" +
                                                  std::to_string(n),
                                          .startYear = run,
                                          .secondHalfStart = domain::DateTime::fromSeconds(n)});
        }));
        writeAll(toParent, &n, sizeof n);
      }
    });
    // The random moment falls after the opening, among the commits.
    pollfd opened{child.fromChild, POLLIN, 0};
    ::poll(&opened, 1, 20000);
    // The generator is seeded, so the same seed gives the same sequence of delays, although where
    // each kill lands still depends on scheduling.
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    killAndReap(child);
    // Keeps the last int that arrived whole. If only the -1 marker arrived, last stays -1 and no
    // commit counts as acknowledged. For example, received -1, 0, 1, 2 gives last = 2.
    std::int32_t last = -1;
    for (std::int32_t n; ::read(child.fromChild, &n, sizeof n) == sizeof n;) last = n;
    ::close(child.fromChild);
    // Commits are numbered from 0, so last + 1 of them were acknowledged: 3 in the example above.
    acknowledgedTotal += last + 1;
    // A journal left beside the file means the kill fell inside a transaction, and the reopening
    // below has to roll it back.
    if (std::filesystem::exists(file.string() + "-journal")) ++hotJournals;

    try {
      auto database = waitFor(openDatabaseFile(file, std::nullopt));
      auto [integrity, present] = waitFor(database->read([run](ReadContext& context) {
        // integrity_check returns the single row "ok" for a sound file; otherwise its rows are
        // joined here and reported.
        auto check = context.connection().prepare("PRAGMA integrity_check");
        std::string integrity;
        while (check.step()) integrity += check.getText(0);
        // The code compares the stored second_half_start values directly with commit numbers, so
        // this set holds the n of every commit of this run that is in the file.
        auto rows = context.connection().query(
            "SELECT \"second_half_start\" FROM \"school_classes\" WHERE \"start_year\" = ?", run);
        std::set<std::int64_t> present;
        while (rows.step()) present.insert(rows.getInt64(0));
        return std::make_pair(integrity, present);
      }));
      waitFor(database->close());
      if (integrity != "ok") {
        ++integrityFailures;
        report.fail("run " + std::to_string(run) + ": integrity_check: " + integrity);
      }
      int missing = 0;
      // Only commits 0 to last must be present. A row for last + 1 may also be there, when the
      // kill fell between the commit and the sending of its number, and that is not a fault.
      for (std::int32_t n = 0; n <= last; ++n) missing += present.contains(n) ? 0 : 1;
      if (missing > 0) {
        missingTotal += missing;
        report.fail("run " + std::to_string(run) + ": " + std::to_string(missing) +
                    " acknowledged commits missing");
      }
    } catch (const std::exception& e) {
      // Any exception while reopening or reading counts as a file that does not open.
      ++openFailures;
      report.fail("run " + std::to_string(run) + ": reopening failed: " + e.what());
    }
  }
  report.figure("runs", std::to_string(runs));
  report.figure("commits acknowledged", std::to_string(acknowledgedTotal));
  report.figure("runs that left a hot journal", std::to_string(hotJournals));
  report.figure("integrity_check failures", std::to_string(integrityFailures));
  report.figure("acknowledged commits missing", std::to_string(missingTotal));
  report.figure("reopen failures", std::to_string(openFailures));
  // With no acknowledged commit, the run tested nothing, so the check itself fails.
  if (acknowledgedTotal == 0) report.fail("no commit was acknowledged: the kill came too early");
  return report;
}

std::string passwordChangeName(PasswordChange change) {
  switch (change) {
    case PasswordChange::set: return "set";
    case PasswordChange::change: return "change";
    case PasswordChange::remove: return "remove";
  }
  // Reached only for a value outside the three enumerators.
  return "?";
}

Report killPasswordCheck(PasswordChange change, int runs, unsigned seed) {
  Report report("kill -9 during " + passwordChangeName(change) + " password");
  ScratchDir dir;
  const AppPaths paths{dir.path()};
  const auto file = paths.databaseFile();
  // "set" starts from a plain file and "remove" ends with one; the old key contains single quotes.
  const std::optional<std::string> oldKey =
      change == PasswordChange::set ? std::nullopt : std::optional<std::string>("alt 'Passwort'");
  const std::optional<std::string> newKey =
      change == PasswordChange::remove ? std::nullopt : std::optional<std::string>("neu-Passwort");
  createSampleDatabase(file, oldKey, kCanary);
  // The bytes are taken once so that every reset can restore them. The row dump is what the file
  // must hold afterwards, whichever password it ends with.
  const std::string original = readBytes(file);
  const std::string expectedRows = dumpRows(file, oldKey);
  // Setting a password encrypts the data set aside by an import as well: a plain one here.
  const auto aside = paths.root / "replaced" / "2024-05-01T12-30-05" / "vidaroradi.sqlite";
  // Stay empty unless the change sets a password, the only case with a set-aside copy.
  std::string asideOriginal, asideRows;
  if (change == PasswordChange::set) {
    std::filesystem::create_directories(aside.parent_path());
    createSampleDatabase(aside, std::nullopt, kCanary);
    asideOriginal = readBytes(aside);
    asideRows = dumpRows(aside, std::nullopt);
  }
  // Restores the starting state of every run: leftovers and the "password-change" marker are
  // removed, the original bytes rewritten, and for "set" the set-aside tree is rebuilt from its
  // original bytes.
  const auto reset = [&] {
    removeLeftovers(file);
    std::error_code ignored;
    std::filesystem::remove(paths.root / "password-change", ignored);
    writeBytes(file, original);
    if (change == PasswordChange::set) {
      std::filesystem::remove_all(paths.root / "replaced", ignored);
      std::filesystem::create_directories(aside.parent_path());
      writeBytes(aside, asideOriginal);
    }
  };

  // The child's work from the moment the data are open.
  auto childWork = [&](int toParent) {
    // The child goes through the program's own session. For an encrypted file, build reports
    // DatabaseLocked and the old key unlocks it. If the unlock fails, the child ends with 73 and
    // never sends 'R'.
    DatabaseSession session(paths);
    auto state = waitFor(session.build());
    if (std::holds_alternative<DatabaseLocked>(state) && !waitFor(session.unlock(*oldKey))) {
      ::_exit(73);
    }
    // 'R' only once the data are open, so the parent's timing and kill delay cover the change
    // itself. 'D' only after changePassword completed.
    writeAll(toParent, "R", 1);
    waitFor(session.changePassword(newKey));
    writeAll(toParent, "D", 1);
    waitFor(session.close());
  };

  // How long the change itself takes, measured once without a kill.
  double changeMs = 0;
  {
    // The measuring run: the time from 'R' to 'D' is the duration of one change, and each wait is
    // capped at 20 s.
    reset();
    Child child = spawn(childWork);
    char byte = 0;
    bool ready = readByte(child.fromChild, std::chrono::seconds(20), byte) && byte == 'R';
    auto start = Clock::now();
    bool done = ready && readByte(child.fromChild, std::chrono::seconds(20), byte) && byte == 'D';
    changeMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    ::close(child.fromChild);
    // Without a finished change there is no duration to draw delays from, so the check ends here.
    if (!done) {
      report.fail("the change without a kill did not finish");
      return report;
    }
    // Even without a kill, the new password must open the file and show the original rows.
    if (!opensWith(file, newKey) || dumpRows(file, newKey) != expectedRows) {
      report.fail("the change without a kill lost the new password or rows");
    }
    if (change == PasswordChange::set &&
        (!opensWith(aside, newKey) || dumpRows(aside, newKey) != asideRows)) {
      report.fail("the change without a kill did not encrypt the set-aside data whole");
    }
  }

  std::mt19937 random(seed);
  // Delays span 0 to 1.2 times the measured change; a 50 ms change gives 0 to 60 ms, so some kills
  // land after the change has finished.
  std::uniform_real_distribution<double> delay(0.0, changeMs * 1.2);
  int endedOld = 0, endedNew = 0, endedNeither = 0, differences = 0, finished = 0;
  int endedEncrypted = 0, plainCopiesAfterStart = 0, asideLost = 0;
  std::size_t canaryHits = 0;
  for (int run = 0; run < runs; ++run) {
    reset();
    Child child = spawn(childWork);
    char byte = 0;
    if (!readByte(child.fromChild, std::chrono::seconds(20), byte) || byte != 'R') {
      killAndReap(child);
      ::close(child.fromChild);
      report.fail("run " + std::to_string(run) + ": the child did not open the data");
      continue;
    }
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(delay(random)));
    killAndReap(child);
    // Counts runs where 'D' was already in the pipe, meaning the change had completed before the
    // kill.
    if (readByte(child.fromChild, std::chrono::milliseconds(0), byte) && byte == 'D') ++finished;
    ::close(child.fromChild);

    // For "set", oldKey is none, so withOld means the file still opens plain.
    const bool withOld = opensWith(file, oldKey);
    const bool withNew = opensWith(file, newKey);
    // A file that opens with both keys or with neither has no single key to compare rows under, so
    // the run stops here.
    if (withOld == withNew) {
      ++endedNeither;
      report.fail("run " + std::to_string(run) + (withOld ? ": opens with both passwords"
                                                          : ": opens with neither password"));
      continue;
    }
    (withOld ? endedOld : endedNew)++;
    const auto& key = withOld ? oldKey : newKey;
    // The next start, up to the unlock screen: it finishes or undoes the interrupted work for
    // every copy, so no plain copy of encrypted data survives it, nor a plain ".rekey" ever.
    {
      DatabaseSession session(paths);
      waitFor(session.build());
      // A name in clear is only a fault when the data ended encrypted. This first search runs
      // after build and before unlock, which is when the comment above says every plain copy must
      // be gone.
      const std::size_t hits = key ? hitsBelow(dir.path(), kCanary) : 0;
      const bool rekeyLeft = std::filesystem::exists(file.string() + ".rekey");
      if (hits > 0 || rekeyLeft) {
        ++plainCopiesAfterStart;
        report.fail("run " + std::to_string(run) + ": a plain copy survived the start (" +
                    (rekeyLeft ? "\".rekey\"" : std::to_string(hits) + " hits") + ")");
      }
      if (key) {
        ++endedEncrypted;
        if (!waitFor(session.unlock(*key))) report.fail("run " + std::to_string(run) + ": no unlock");
      }
      waitFor(session.close());
      // A second search after unlock and close; these hits are summed over all runs and reported
      // as one failure after the loop.
      if (key) canaryHits += hitsBelow(dir.path(), kCanary);
    }
    if (change == PasswordChange::set) {
      // The set-aside data follow the data: encrypted with the new password or plain as
      // before, whole either way, and no copy or marker of the change is left.
      const bool whole = opensWith(aside, key) && dumpRows(aside, key) == asideRows;
      const bool tidy = !std::filesystem::exists(paths.root / "password-change") &&
                        !std::filesystem::exists(aside.string() + ".encrypting");
      if (!whole || !tidy) {
        ++asideLost;
        report.fail("run " + std::to_string(run) + ": the set-aside data " +
                    (!whole ? "are not whole under the password of the data" : "left a copy behind"));
      }
    }
    // Whichever password won, the rows must equal the dump taken before any change.
    if (dumpRows(file, key) != expectedRows) {
      ++differences;
      report.fail("run " + std::to_string(run) + ": rows differ after the kill");
    }
  }
  if (canaryHits > 0) report.fail("a student's name was found in clear " +
                                  std::to_string(canaryHits) + " times");
  report.figure("runs", std::to_string(runs));
  report.figure("duration of one change (ms)", formatDouble(changeMs));
  report.figure("ended with the old password", std::to_string(endedOld));
  report.figure("ended with the new password", std::to_string(endedNew));
  report.figure("of which the child had reported done", std::to_string(finished));
  report.figure("opened with neither or both", std::to_string(endedNeither));
  report.figure("runs with different rows", std::to_string(differences));
  report.figure("ended encrypted", std::to_string(endedEncrypted));
  report.figure("runs with a plain copy after the next start", std::to_string(plainCopiesAfterStart));
  if (change == PasswordChange::set) {
    report.figure("runs whose set-aside data were not whole or left a copy", std::to_string(asideLost));
  }
  report.figure("canary hits in the directory after opening them", std::to_string(canaryHits));
  return report;
}

namespace {

// Reads every entry directly inside the directory, without going into subdirectories. A missing
// directory gives an empty map.
std::map<std::string, std::string> filesIn(const std::filesystem::path& directory) {
  std::map<std::string, std::string> files;
  if (!std::filesystem::is_directory(directory)) return files;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    files[entry.path().filename().string()] = readBytes(entry.path());
  }
  return files;
}

}  // namespace

// Each run installs the same backup over the same old data; the outcome must be entirely the old
// or entirely the new rows and pictures.
Report killImportCheck(int runs, int pictures, unsigned seed) {
  Report report("kill -9 during a backup import");
  ScratchDir dir;
  const AppPaths paths{dir.path() / "data"};
  const auto backup = dir.path() / "backup.vidaroradi";

  // The backup: other data with `pictures` pictures of 40 KB each.
  std::map<std::string, std::string> newPictures;
  {
    // The source data get their own AppPaths below dir and exist only to produce the backup file.
    const AppPaths source{dir.path() / "source"};
    std::filesystem::create_directories(source.pictures());
    createSampleDatabase(source.databaseFile(), std::nullopt, "Neudaten");
    std::mt19937 random(seed);
    for (int i = 0; i < pictures; ++i) {
      // 40 KiB of bytes from the seeded generator, named after the first 16 characters of their
      // digest, so the same seed gives the same pictures and names.
      std::string bytes(40 * 1024, '\0');
      for (auto& byte : bytes) byte = static_cast<char>(random());
      const std::string name = sha256(bytes).substr(0, 16) + ".jpg";
      writeBytes(source.pictures() / name, bytes);
      newPictures[name] = bytes;
    }
    auto database = waitFor(openDatabaseFile(source.databaseFile(), std::nullopt));
    waitFor(BackupService().exportBackup(database, source, backup));
    waitFor(database->close());
  }
  // Holds the old database once; every reset copies its bytes into the data directory.
  ScratchDir model;
  const auto oldFile = model.path() / "old.sqlite";
  createSampleDatabase(oldFile, std::nullopt, "Altdaten");
  const std::string oldDatabase = readBytes(oldFile);
  const std::string oldRows = dumpRows(oldFile, std::nullopt);
  const std::string newRows = dumpRows(dir.path() / "source" / "vidaroradi.sqlite", std::nullopt);
  const std::map<std::string, std::string> oldPictures{{"old.jpg", "old picture"}};
  // Wipes the data root and rebuilds it with the old database and one picture, so that oldPictures
  // describes it exactly.
  const auto reset = [&] {
    std::filesystem::remove_all(paths.root);
    std::filesystem::create_directories(paths.pictures());
    writeBytes(paths.databaseFile(), oldDatabase);
    writeBytes(paths.pictures() / "old.jpg", "old picture");
  };

  // The child imports as the settings screen does: read, then install inside replaceData.
  auto childWork = [&](int toParent) {
    const BackupService service;
    // The backup is read before 'R', so the measured and killed part is only replaceData with the
    // install.
    const auto contents = waitFor(service.read(backup));
    DatabaseSession session(paths);
    waitFor(session.build());
    writeAll(toParent, "R", 1);
    waitFor(session.replaceData(
        [&](const AppPaths& target) { return service.install(contents, target); }));
    writeAll(toParent, "D", 1);
    waitFor(session.close());
  };

  double importMs = 0;
  {
    reset();
    Child child = spawn(childWork);
    char byte = 0;
    // Longer waits than in the password check: reading and installing the pictures can take a
    // while.
    const bool ready = readByte(child.fromChild, std::chrono::seconds(60), byte) && byte == 'R';
    const auto start = Clock::now();
    const bool done =
        ready && readByte(child.fromChild, std::chrono::seconds(120), byte) && byte == 'D';
    importMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    ::close(child.fromChild);
    if (!done) {
      report.fail("the import without a kill did not finish");
      return report;
    }
  }

  std::mt19937 random(seed);
  // A fresh generator with the same seed; the delays span 0 to 1.2 times the measured import.
  std::uniform_real_distribution<double> delay(0.0, importMs * 1.2);
  int endedOld = 0, endedNew = 0, faults = 0, finished = 0;
  for (int run = 0; run < runs; ++run) {
    reset();
    Child child = spawn(childWork);
    char byte = 0;
    if (!readByte(child.fromChild, std::chrono::seconds(60), byte) || byte != 'R') {
      killAndReap(child);
      ::close(child.fromChild);
      report.fail("run " + std::to_string(run) + ": the child did not open the data");
      continue;
    }
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(delay(random)));
    killAndReap(child);
    if (readByte(child.fromChild, std::chrono::milliseconds(0), byte) && byte == 'D') ++finished;
    ::close(child.fromChild);

    // The next start, as the program makes it.
    std::string outcome;
    {
      // The next start: an exception from build or a session without a database becomes the run's
      // outcome.
      DatabaseSession session(paths);
      try {
        waitFor(session.build());
        if (!session.database()) outcome = "not open";
      } catch (const std::exception& e) {
        outcome = std::string("error: ") + e.what();
      }
      waitFor(session.close());
    }
    if (outcome.empty()) {
      const std::string rows = dumpRows(paths.databaseFile(), std::nullopt);
      const auto present = filesIn(paths.pictures());
      // Rows and pictures must come from the same side. A known set of rows with the other side's
      // pictures is reported as pictures that do not belong.
      if (rows == oldRows && present == oldPictures) {
        ++endedOld;
      } else if (rows == newRows && present == newPictures) {
        ++endedNew;
      } else {
        outcome = rows == oldRows || rows == newRows ? "the pictures do not belong to the data"
                                                     : "neither the old nor the new rows";
      }
    }
    // Staging names are checked only when nothing else already failed, so each run reports at most
    // one fault.
    for (const char* name : {"import.partial", "import.ready"}) {
      if (outcome.empty() && std::filesystem::exists(paths.root / name)) {
        outcome = std::string(name) + " left after the opening";
      }
    }
    if (!outcome.empty()) {
      ++faults;
      report.fail("run " + std::to_string(run) + ": " + outcome);
    }
  }
  report.figure("runs", std::to_string(runs));
  report.figure("pictures in the backup", std::to_string(pictures));
  report.figure("duration of one import (ms)", formatDouble(importMs));
  report.figure("opened the old data", std::to_string(endedOld));
  report.figure("opened the new data", std::to_string(endedNew));
  report.figure("of which the child had reported done", std::to_string(finished));
  report.figure("empty, mixed or unopenable", std::to_string(faults));
  return report;
}

}  // namespace vidaroradi::reliability
