/*
 * Runs file-level reliability checks on the data layer, each returning a Report of figures and
 * failures: whether a canary text stays readable after a password is set and changed, how wrong
 * passwords are answered, and how opening copes with randomly damaged or hostile database files
 * and corrupt preference files. Each case works in its own ScratchDir. The damaged-file and
 * preference cases run in a child through runInChild, so a crash, signal or hang becomes an
 * outcome the parent counts instead of ending the check. openLikeTheProgram is shared by the
 * damaged and hostile checks and answers with exit codes 10, 11 and 12.
 */
#include "reliability/checks/file_checks.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <random>

#include "data/async/main_loop.h"
#include "data/database/database.h"
#include "data/database/database_file.h"
#include "data/session.h"
#include "data/storage/app_paths.h"
#include "data/storage/preferences.h"
#include "data/storage/set_aside_encryption.h"
#include "reliability/checks/hostile_database.h"

namespace vidaroradi::reliability {

using namespace vidaroradi::data;
using Clock = std::chrono::steady_clock;

namespace {

// Marker written into the sample database: the plain file must contain it, and any hit after a
// password step means data stayed readable on disk.
constexpr const char* kCanary = "Kanarienvogel-b81d07";

// Recurses into subfolders, so set-aside databases and journals are searched as well as the main
// file.
std::size_t hitsInDirectory(const std::filesystem::path& dir, const std::string& needle) {
  std::size_t hits = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) hits += countOccurrences(entry.path(), needle);
  }
  return hits;
}

// The session's start-up, with the password when the file looks encrypted. 10: open (and
// every table read), 11: an error, 12: locked (the password was refused).
int openLikeTheProgram(const AppPaths& paths, const std::string& password) {
  DatabaseSession session(paths);
  try {
    // Only a DatabaseLocked state leads to unlock; a refused password returns 12 before anything
    // is read.
    auto state = waitFor(session.build());
    if (std::holds_alternative<DatabaseLocked>(state) && !waitFor(session.unlock(password))) {
      return 12;
    }
    // The sum is thrown away: selecting every table forces each one to be read, so damage in any
    // table surfaces as an exception and ends as 11.
    waitFor(session.database()->read([](ReadContext& context) {
      return context.select<SchoolClass>().size() + context.select<Student>().size() +
             context.select<Subject>().size() + context.select<Track>().size() +
             context.select<Exam>().size() + context.select<GradeEntry>().size() +
             context.select<TermGrade>().size() + context.select<DistributionPreset>().size() +
             context.select<Checkpoint>().size();
    }));
    // The program checks every page once the first screen has read its data.
    waitFor(session.database()->pagesChecked());
    waitFor(session.close());
    return 10;
  } catch (const std::exception&) {
    waitFor(session.close());
    return 11;
  }
}

}  // namespace

Report encryptionCanaryCheck(const ExtraFiles& extraFiles) {
  Report report("encryption canary");
  ScratchDir dir;
  const AppPaths paths{dir.path()};
  createSampleDatabase(paths.databaseFile(), std::nullopt, kCanary);
  // Data set aside by an import (a plain database and its journal) and one that cannot even
  // be opened: none may stay readable once a password is set.
  const auto aside = paths.root / "replaced" / "2024-05-01T12-30-05";
  std::filesystem::create_directories(aside);
  createSampleDatabase(aside / "vidaroradi.sqlite", std::nullopt, kCanary);
  const auto broken = paths.root / "replaced" / "2024-06-01T08-00-00";
  std::filesystem::create_directories(broken);
  {
    // Bytes 100 to 1023 of a copy are overwritten with 0x7f, which needs a source file of at least
    // 1024 bytes; this copy is the one the inspection must flag as damaged.
    std::string damaged = readBytes(aside / "vidaroradi.sqlite");
    std::fill(damaged.begin() + 100, damaged.begin() + 1024, '\x7f');
    writeBytes(broken / "vidaroradi.sqlite", damaged);
  }
  // Taken while still plain, so that after the first password the decrypted rows can be compared
  // with it.
  const std::string asideRows = dumpRows(aside / "vidaroradi.sqlite", std::nullopt);
  const std::size_t plainHits = hitsInDirectory(dir.path(), kCanary);
  report.figure("hits in the plain file (must be > 0)", std::to_string(plainHits));
  // Without hits here, the zero counts after each step would prove nothing.
  if (plainHits == 0) report.fail("the canary is not in the plain file: the check sees nothing");

  DatabaseSession session(paths);
  waitFor(session.build());
  const std::pair<const char*, const char*> steps[] = {{"set", "erstes Passwort"},
                                                      {"change", "zweites Passwort"}};
  // Both steps use the same session, so "change" starts from the key that "set" installed.
  for (const auto& [step, password] : steps) {
    // As the password dialog does: the damaged files it named to the teacher go.
    std::vector<std::filesystem::path> damaged;
    for (const auto& found : inspectSetAsideDatabases(paths)) {
      if (found.damage != SetAsideDatabase::Damage::none) damaged.push_back(found.file);
    }
    // Only the first step checks the list: after it the broken file must already be gone, so the
    // second step may find nothing.
    if (std::string_view(step) == "set" &&
        damaged != std::vector<std::filesystem::path>{broken / "vidaroradi.sqlite"}) {
      report.fail("the inspection does not name exactly the damaged set-aside file");
    }
    // The damaged list goes to changePassword with the password; after "set" the check requires
    // the broken file to have been removed.
    waitFor(session.changePassword(std::string(password), damaged));
    // A write after the change, so that a journal comes and goes under the new key too.
    waitFor(session.database()->write([](WriteContext& context) {
      context.connection().exec("UPDATE \"students\" SET \"active\" = \"active\"");
    }));
    // Counted after the extra write, over the whole directory, so a journal left in plain text
    // would also be caught.
    const std::size_t hits = hitsInDirectory(dir.path(), kCanary);
    report.figure(std::string("hits after ") + step + " (database, journal, directory)",
                  std::to_string(hits));
    if (hits > 0) report.fail(std::string("the canary is readable after ") + step);
    if (std::string_view(step) == "set") {
      // Encrypted with the new password, not lost; the damaged one is gone.
      const bool kept = opensWith(aside / "vidaroradi.sqlite", std::string(password)) &&
                        dumpRows(aside / "vidaroradi.sqlite", std::string(password)) == asideRows;
      report.figure("set-aside data encrypted with the new password, rows kept",
                    kept ? "yes" : "no");
      if (!kept) report.fail("the set-aside data were not encrypted whole");
      if (std::filesystem::exists(broken / "vidaroradi.sqlite")) {
        report.fail("the damaged plain set-aside file is still there");
      }
    }
    // Optional: when given, it names the backup files to scan after each step.
    if (extraFiles) {
      std::size_t extraHits = 0;
      for (const auto& file : extraFiles(session.database(), paths)) {
        extraHits += countOccurrences(file, kCanary);
      }
      report.figure(std::string("hits in the backup after ") + step, std::to_string(extraHits));
      if (extraHits > 0) report.fail(std::string("the canary is in the backup after ") + step);
    }
  }
  waitFor(session.close());
  return report;
}

// Attempts cycle through the seven passwords; with attempts = 10, indices 0 to 6 run once and
// "empty", "1 MB" and "non-ASCII" run a second time.
Report wrongPasswordCheck(int attempts) {
  Report report("wrong passwords");
  ScratchDir dir;
  const auto file = dir.path() / "vidaroradi.sqlite";
  createSampleDatabase(file, "richtig");
  // Digest taken before any attempt; every attempt must leave the file byte for byte the same.
  const std::string digest = sha256(readBytes(file));
  const std::vector<std::pair<std::string, std::string>> passwords = {
      {"empty", ""},
      {"1 MB", std::string(1 << 20, 'x')},
      {"non-ASCII", "Pässwörter-ß-€-😀-日本"},
      {"quotes", "it's ''quoted'' \""},
      {"embedded NUL", std::string("rich\0tig", 8)},
      {"almost right", "richtig "},
      {"ordinary", "falsch"},
  };
  int wrong = 0, otherErrors = 0, opened = 0, digestChanges = 0;
  double totalMs = 0;
  std::map<std::string, double> msByKind;
  std::map<std::string, int> countByKind;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    const auto& [kind, password] = passwords[static_cast<std::size_t>(attempt) % passwords.size()];
    const auto start = Clock::now();
    // Only WrongPasswordException counts as correct; opening and any other exception both fail.
    try {
      auto database = waitFor(openDatabaseFile(file, password));
      waitFor(database->close());
      ++opened;
      report.fail("opened with the wrong password (" + kind + ")");
    } catch (const WrongPasswordException&) {
      ++wrong;
    } catch (const std::exception& e) {
      ++otherErrors;
      report.fail("not reported as a wrong password (" + kind + "): " + e.what());
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    totalMs += ms;
    msByKind[kind] += ms;
    ++countByKind[kind];
    if (sha256(readBytes(file)) != digest) {
      ++digestChanges;
      report.fail("the file changed after a wrong password (" + kind + ")");
    }
  }
  report.figure("attempts", std::to_string(attempts));
  report.figure("reported as wrong password", std::to_string(wrong));
  report.figure("other errors", std::to_string(otherErrors));
  report.figure("opened", std::to_string(opened));
  report.figure("file digest changes", std::to_string(digestChanges));
  // The max keeps the division defined when attempts is zero; each per-kind count is at least 1
  // because only tried kinds have entries.
  report.figure("ms per attempt", formatDouble(totalMs / std::max(attempts, 1), 1));
  for (const auto& [kind, ms] : msByKind) {
    report.figure("ms per attempt (" + kind + ")", formatDouble(ms / countByKind[kind], 1));
  }
  // After all attempts, the right password must still open the file.
  if (!opensWith(file, "richtig")) report.fail("the right password no longer opens the file");
  return report;
}

// The pair (i % 2, (i / 2) % 3) walks through all six base and mutation pairs: i = 0 plain bit
// flips, 1 encrypted bit flips, 2 plain truncation, up to 5 encrypted zeroed page, then repeats.
// The seed makes the mutations repeatable.
Report damagedDatabaseCheck(int files, unsigned seed) {
  Report report("damaged database files");
  ScratchDir source;
  createSampleDatabase(source.path() / "plain.sqlite", std::nullopt);
  createSampleDatabase(source.path() / "encrypted.sqlite", "richtig");
  const std::string bases[] = {readBytes(source.path() / "plain.sqlite"),
                               readBytes(source.path() / "encrypted.sqlite")};
  // Page size used for each base (plain, encrypted) to zero one whole aligned page.
  const std::size_t pageSizes[] = {4096, 1024};
  std::mt19937 random(seed);
  int opened = 0, errors = 0, locked = 0, crashes = 0, hangs = 0;
  const char* mutations[] = {"bit flips", "truncation", "zeroed page"};
  for (int i = 0; i < files; ++i) {
    const int base = i % 2;
    const int mutation = (i / 2) % 3;
    std::string bytes = bases[base];
    if (mutation == 0) {
      const int flips = std::uniform_int_distribution<int>(1, 16)(random);
      for (int f = 0; f < flips; ++f) {
        auto at = std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(random);
        // Each flip XORs one random bit of a random byte; two flips on the same bit cancel out.
        bytes[at] = static_cast<char>(bytes[at] ^ (1 << std::uniform_int_distribution<int>(0, 7)(random)));
      }
    } else if (mutation == 1) {
      // The new length lies between 0 and size − 1, so the file always loses at least one byte and
      // may end empty.
      bytes.resize(std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(random));
    } else {
      // Integer division: a partial page at the end is never chosen.
      const std::size_t pages = bytes.size() / pageSizes[base];
      const auto page = std::uniform_int_distribution<std::size_t>(0, pages - 1)(random);
      std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(page * pageSizes[base]),
                  pageSizes[base], '\0');
    }
    ScratchDir dir;
    const AppPaths paths{dir.path()};
    writeBytes(paths.databaseFile(), bytes);
    ChildOutcome outcome =
        runInChild([&] { return openLikeTheProgram(paths, "richtig"); }, std::chrono::seconds(60));
    const std::string label = std::string(base ? "encrypted" : "plain") + ", " +
                              mutations[mutation] + ", case " + std::to_string(i);
    // Only hangs and crashes fail; opening, the error state and locked are all accepted outcomes
    // of damage.
    if (outcome.timedOut) {
      ++hangs;
      report.fail(label + ": hangs");
    } else if (outcome.exited && outcome.exitCode == 10) {
      ++opened;
    } else if (outcome.exited && outcome.exitCode == 11) {
      ++errors;
    } else if (outcome.exited && outcome.exitCode == 12) {
      ++locked;
    } else {
      ++crashes;
      report.fail(label + ": crashed (" +
                  (outcome.exited ? "exit code " + std::to_string(outcome.exitCode)
                                  : "signal " + std::to_string(outcome.signal)) +
                  ")");
    }
  }
  report.figure("files", std::to_string(files));
  report.figure("crashes", std::to_string(crashes));
  report.figure("hangs", std::to_string(hangs));
  report.figure("ended in the error state", std::to_string(errors));
  report.figure("ended locked", std::to_string(locked));
  report.figure("opened and read whole (harmless damage)", std::to_string(opened));
  return report;
}

// Each hostile kind runs twice, plain and keyed with "richtig", so cases is twice the number of
// kinds. Opening runs in this process, not in a child, and only the error state (11) passes:
// accepted or locked both fail.
Report hostileDatabaseCheck() {
  Report report("hostile database files");
  int accepted = 0, cases = 0;
  for (HostileKind kind : allHostileKinds()) {
    for (const std::optional<std::string>& key :
         {std::optional<std::string>(), std::optional<std::string>("richtig")}) {
      ++cases;
      ScratchDir dir;
      const AppPaths paths{dir.path()};
      createHostileDatabase(paths.databaseFile(), kind, key);
      const int outcome = openLikeTheProgram(paths, "richtig");
      if (outcome != 11) {
        ++accepted;
        report.fail(hostileKindName(kind) + (key ? " (encrypted)" : " (plain)") +
                    (outcome == 10 ? ": accepted" : ": ended locked"));
      }
    }
  }
  report.figure("cases", std::to_string(cases));
  report.figure("accepted", std::to_string(accepted));
  return report;
}

Report corruptPreferencesCheck(std::size_t hugeBytes) {
  Report report("corrupt preferences");
  // depth '[' then depth ']' inside an object: 500,000 gives 1,000,000 brackets, about the 1 MiB
  // in the label.
  auto nested = [](std::size_t depth) {
    return "{\"sidebar.width\": 300, \"x\": " + std::string(depth, '[') + std::string(depth, ']') +
           "}";
  };
  std::string huge = "{\"sidebar.width\": 300, \"junk\": \"";
  // Pads so the file is exactly hugeBytes long: 32 prefix bytes, the x's, then 2 closing bytes;
  // hugeBytes = 64 gives 30 x's. When hugeBytes is too small, no padding is added and the file is
  // longer than asked.
  huge += std::string(hugeBytes > huge.size() + 2 ? hugeBytes - huge.size() - 2 : 0, 'x');
  huge += "\"}";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"empty", ""},
      {"truncated", "{\n  \"sidebar.width\": 30"},
      {"not an object", "[300]"},
      {"nested 40 deep", nested(40)},
      {"nested 1,000,000 deep in 1 MiB", nested(500'000)},
      {"nested arrays only", std::string(1 << 19, '[')},
      {"NUL bytes", std::string("{\"sidebar.width\"\0: 300}", 23)},
      {"only NUL bytes", std::string(4096, '\0')},
      {"invalid UTF-8", "{\"sidebar.width\": 300, \"\xff\xfe\": 1}"},
      {"huge (" + std::to_string(hugeBytes >> 20) + " MiB)", huge},
  };
  int defaults = 0, keptAside = 0, crashes = 0;
  for (const auto& [name, bytes] : cases) {
    ScratchDir dir;
    writeBytes(dir.path() / Preferences::kFileName, bytes);
    // In a child: a stack overflow or an allocation failure must show as a crash here.
    ChildOutcome outcome = runInChild(
        [&] {
          auto preferences = Preferences::load(dir.path());
          if (preferences->getDouble("sidebar.width")) return 20;  // not the defaults
          preferences->setDouble("sidebar.width", 250);
          preferences->flush();
          return Preferences::load(dir.path())->getDouble("sidebar.width") == 250.0 ? 0 : 21;
        },
        std::chrono::seconds(120));
    if (outcome.exited && outcome.exitCode == 0) {
      ++defaults;
    } else if (outcome.exited && outcome.exitCode == 20) {
      report.fail(name + ": the file's values were used");
    } else if (outcome.exited && outcome.exitCode == 21) {
      report.fail(name + ": saving afterwards did not work");
    } else {
      ++crashes;
      // The time-out (120 seconds) is tested first, because a child that timed out has no
      // meaningful exit code.
      report.fail(name + ": start-up failed (" +
                  (outcome.timedOut  ? std::string("time-out")
                   : outcome.exited ? "exit code " + std::to_string(outcome.exitCode)
                                    : "signal " + std::to_string(outcome.signal)) +
                  ")");
    }
    bool kept = false;
    // Whatever the outcome, the directory must hold a file named with this prefix whose bytes
    // equal exactly what was written, the empty case included.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      if (entry.path().filename().string().starts_with("preferences.json.broken-") &&
          readBytes(entry.path()) == bytes) {
        kept = true;
      }
    }
    if (kept) ++keptAside;
    else report.fail(name + ": the bad file was not kept aside unchanged");
  }
  report.figure("cases", std::to_string(cases.size()));
  report.figure("failed start-ups", std::to_string(crashes));
  report.figure("started with the defaults", std::to_string(defaults));
  report.figure("bad file kept aside", std::to_string(keptAside));
  return report;
}

}  // namespace vidaroradi::reliability
