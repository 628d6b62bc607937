/*
 * Tests automatic backups. The name rules come first: the file name carries the local time, only
 * the exact automatic pattern counts, rotation picks the oldest automatic names, and one backup is
 * due per local day. writeAutoBackup then runs against a real database and a temporary folder,
 * where rotation must keep exactly the number asked for and delete nothing else. Its archives must
 * read and install through BackupService, an encrypted database must stay encrypted, unusable
 * folders must fail with folderUnreachable, and temporaries of dead processes must be removed.
 */
#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "data/backup/auto_backup_names.h"
#include "data/backup/auto_backup_writer.h"
#include "data/backup/backup_service.h"
#include "data/database/database_fixture.h"
#include "data/storage/durable_file.h"
#include "l10n/formatting.h"

namespace vidaroradi::data {
namespace {

namespace fs = std::filesystem;
using testing::firstBytes;
using testing::kPlainHeader;
using testing::TempDir;
using testing::writeFile;

// A backup that never ends fails its test within a minute instead of hanging the suite.
template <class T>
T finish(Task<T> task) {
  // Polls the default main context without blocking; when nothing was pending it sleeps 1 ms, so
  // the loop does not spin while background work runs.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!task.isDone()) {
    if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("Timed out");
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
  }
  // Reached only once the task is done; the failure tests below rely on the task's exception
  // reaching them through this call.
  return task.result();
}

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(AutoBackupNames, NameCarriesTheLocalTimeAndOnlyThatPatternCounts) {
  const auto time = l10n::localDateTime(2026, 12, 15, 14, 3, 0);
  EXPECT_EQ(autoBackupFileName(time), "Vidaroradi-Auto-2026-12-15T14-03-00.vidaroradi");

  struct Case {
    const char* name;
    bool automatic;
  };
  // Only an exact match counts. Temporaries, manual exports, wrong case, a non-digit, a space for
  // the T, a prefix, an extra suffix and the empty name are all rejected.
  const Case cases[] = {
      {"Vidaroradi-Auto-2026-12-15T14-03-00.vidaroradi", true},
      {"Vidaroradi-Auto-2026-12-15T14-03-00.vidaroradi.123-1.tmp", false},
      {"Vidaroradi-2026-12-15.vidaroradi", false},  // a manual export
      {"vidaroradi-auto-2026-12-15T14-03-00.vidaroradi", false},
      {"Vidaroradi-Auto-2026-12-15T14-03-0x.vidaroradi", false},
      {"Vidaroradi-Auto-2026-12-15 14-03-00.vidaroradi", false},
      {"xVidaroradi-Auto-2026-12-15T14-03-00.vidaroradi", false},
      {"Vidaroradi-Auto-2026-12-15T14-03-00.vidaroradi.bak", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isAutoBackupFileName(c.name), c.automatic) << c.name;
}

TEST(AutoBackupNames, RotationRemovesTheOldestAutomaticOnesOnly) {
  const std::vector<std::string> names = {
      "Vidaroradi-Auto-2026-12-13T08-00-00.vidaroradi",
      "Vidaroradi-Auto-2025-01-01T08-00-00.vidaroradi",
      "notes.txt",
      "Vidaroradi-Auto-2026-12-15T08-00-00.vidaroradi",
      "Vidaroradi-2020-01-01.vidaroradi",
      "Vidaroradi-Auto-2026-12-14T08-00-00.vidaroradi",
  };
  // Four of the six names are automatic; keeping 2 returns the two oldest automatic names in
  // ascending order and ignores the notes and the manual export, while keeping 4 or more returns
  // nothing.
  EXPECT_EQ(autoBackupsBeyond(names, 2),
            (std::vector<std::string>{"Vidaroradi-Auto-2025-01-01T08-00-00.vidaroradi",
                                      "Vidaroradi-Auto-2026-12-13T08-00-00.vidaroradi"}));
  EXPECT_TRUE(autoBackupsBeyond(names, 4).empty());
  EXPECT_TRUE(autoBackupsBeyond(names, 10).empty());
}

TEST(AutoBackupNames, DueOncePerLocalDay) {
  const auto morning = l10n::localDateTime(2026, 12, 15, 0, 0, 1);
  const auto evening = l10n::localDateTime(2026, 12, 15, 23, 59, 59);
  const auto nextDay = l10n::localDateTime(2026, 12, 16, 0, 0, 0);
  // With no earlier backup, one is due.
  EXPECT_TRUE(autoBackupDue(nullptr, morning));
  EXPECT_FALSE(autoBackupDue(&morning, evening));
  EXPECT_TRUE(autoBackupDue(&evening, nextDay));
  // A clock set back still makes a backup on the earlier day.
  EXPECT_TRUE(autoBackupDue(&nextDay, evening));
}

class AutoBackupWriterTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Lets pending main-loop callbacks run before the temporary directory member is destroyed.
    for (int i = 0; i < 20; ++i) g_main_context_iteration(nullptr, FALSE);
  }

  std::shared_ptr<AppDatabase> openData(std::optional<std::string> password = std::nullopt) {
    fs::create_directories(paths.pictures());
    fs::create_directories(folder);
    // A class and one student with a picture give the archive both database rows and a picture
    // file to carry.
    auto db = finish(openDatabaseFile(paths.databaseFile(), std::move(password)));
    finish(db->write([](WriteContext& c) {
      const auto classId = c.insert(SchoolClassPatch{
          .name = "7b", .startYear = 2026, .secondHalfStart = domain::DateTime::fromSeconds(1)});
      c.insert(StudentPatch{.classId = classId,
                            .firstName = "Jürgen",
                            .lastName = "Weiß",
                            .picture = std::optional<std::string>("a.jpg"),
                            .avatarSeed = "s1"});
    }));
    writeFile(paths.pictures() / "a.jpg", "\xff\xd8\xff picture a");
    return db;
  }

  // The backup made at the given local time of 15 December 2026.
  fs::path backUp(const std::shared_ptr<AppDatabase>& db, int hour, int keep = 10) {
    const auto time = l10n::localDateTime(2026, 12, 15, hour, 0, 0);
    // The clock is a lambda returning the fixed time, so the archive name is known in advance and
    // the reported time must equal it.
    const auto written = finish(writeAutoBackup(db, paths, folder, keep, [time] { return time; }));
    EXPECT_EQ(written, time);
    return folder / autoBackupFileName(time);
  }

  TempDir dir;
  AppPaths paths{dir.path() / "data"};
  fs::path folder = dir.path() / "stick";
};

TEST_F(AutoBackupWriterTest, RotationKeepsExactlyNAndTouchesNothingElse) {
  auto db = openData();
  // Foreign entries: a directory whose name is automatic plus a suffix, an unrelated file, a
  // manual export and a symlink with an exact automatic name.
  fs::create_directories(folder / "Vidaroradi-Auto-2000-01-01T00-00-00.vidaroradi.d");
  writeFile(folder / "Arbeitsblatt.pdf", "foreign");
  writeFile(folder / "Vidaroradi-2026-12-01.vidaroradi", "a manual export");
  writeFile(dir.path() / "elsewhere.vidaroradi", "the link's target");
  // A link with the automatic name: oldest by name, yet neither it nor its target goes.
  fs::create_symlink(dir.path() / "elsewhere.vidaroradi",
                     folder / "Vidaroradi-Auto-1999-01-01T00-00-00.vidaroradi");
  const std::set<std::string> foreign = namesIn(folder);

  std::vector<fs::path> made;
  // Seven backups at hours 1 to 7 with keep 5: each write rotates, so the two written first are
  // gone and hours 3 to 7 remain.
  for (int hour = 1; hour <= 7; ++hour) made.push_back(backUp(db, hour, 5));
  finish(db->close());

  std::set<std::string> expected = foreign;
  // Starting at index 2 skips the two oldest; every foreign name, the symlink included, must
  // remain.
  for (std::size_t i = 2; i < made.size(); ++i) expected.insert(made[i].filename().string());
  EXPECT_EQ(namesIn(folder), expected);
  EXPECT_EQ(readWholeFile(dir.path() / "elsewhere.vidaroradi"), "the link's target");
}

TEST_F(AutoBackupWriterTest, ArchiveImportsWithTheExistingImport) {
  auto db = openData();
  const fs::path archive = backUp(db, 9);
  finish(db->close());

  const BackupService service;
  // The archive goes through the same read and install as a manual import, and the picture must
  // come back byte for byte.
  auto contents = finish(service.read(archive));
  EXPECT_FALSE(contents.manifest.encrypted);
  const AppPaths restored{dir.path() / "restored"};
  fs::create_directories(restored.root);
  finish(service.install(contents, restored));
  auto reopened = finish(openDatabaseFile(restored.databaseFile(), std::nullopt));
  const auto students = finish(reopened->read([](ReadContext& c) { return c.select<Student>(); }));
  finish(reopened->close());
  ASSERT_EQ(students.size(), 1u);
  EXPECT_EQ(students[0].lastName, "Weiß");
  EXPECT_EQ(readWholeFile(restored.pictures() / "a.jpg"), "\xff\xd8\xff picture a");
}

TEST_F(AutoBackupWriterTest, EncryptedDatabaseStaysEncryptedInTheArchive) {
  auto db = openData("geheim");
  const fs::path archive = backUp(db, 10);
  finish(db->close());

  const BackupService service;
  auto contents = finish(service.read(archive));
  EXPECT_TRUE(contents.manifest.encrypted);
  const AppPaths restored{dir.path() / "restored"};
  fs::create_directories(restored.root);
  // Installed only once its password has opened it.
  EXPECT_THROW(finish(service.install(contents, restored)), std::runtime_error);
  // An encrypted archive is refused by install before unlock, and a wrong password throws
  // WrongPasswordException.
  EXPECT_THROW(finish(service.unlock(contents, "falsch")), WrongPasswordException);
  contents = finish(service.unlock(contents, "geheim"));
  finish(service.install(contents, restored));
  // The installed database must not start with the plain header, and must start with the same
  // bytes as the encrypted source.
  EXPECT_NE(firstBytes(restored.databaseFile()), kPlainHeader);
  EXPECT_EQ(firstBytes(restored.databaseFile()), firstBytes(paths.databaseFile()));
}

TEST_F(AutoBackupWriterTest, UnreachableFolderFailsWithoutTouchingTheData) {
  auto db = openData();
  const std::string before = readWholeFile(paths.databaseFile());
  writeFile(dir.path() / "a-file", "x");
  struct Case {
    const char* what;
    fs::path folder;
  };
  // /proc takes no new files, not even from root: a folder that is there but not writable.
  const Case cases[] = {{"missing", dir.path() / "unplugged"},
                        {"a file, not a folder", dir.path() / "a-file"},
                        {"relative", "stick"},
                        {"read-only", "/proc"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      // The real clock is used, since no archive may be written whatever the time.
      finish(writeAutoBackup(db, paths, c.folder, 10, BackupService::systemNow));
      ADD_FAILURE() << "accepted";
    } catch (const AutoBackupError& e) {
      EXPECT_EQ(e.reason(), AutoBackupError::Reason::folderUnreachable) << e.what();
    }
  }
  finish(db->close());
  EXPECT_EQ(readWholeFile(paths.databaseFile()), before);
  // Afterwards the data folder must hold only its database and pictures, so no temporary or
  // archive was left beside them.
  EXPECT_EQ(namesIn(paths.root), (std::set<std::string>{"pictures", "vidaroradi.sqlite"}));
}

TEST_F(AutoBackupWriterTest, TemporariesOfDeadBackupsGoButLiveOnesStay) {
  fs::create_directories(folder);
  const std::string archive = "Vidaroradi-Auto-2026-12-15T08-00-00.vidaroradi";
  // No process has a pid this large (the kernel's limit is below 2^22).
  const std::string dead = archive + ".99999999-1.tmp";
  // A temporary carrying this process's own pid counts as live and must stay.
  const std::string live = archive + "." + std::to_string(::getpid()) + "-7.tmp";
  // Without the automatic archive name before the suffix, a temporary is left alone even with a
  // dead pid.
  const std::string foreign = "Notizen.vidaroradi.99999999-1.tmp";
  // The archive library writes "<our temporary>.XXXXXX" and renames it to ours when done.
  const std::string deadLibrary = dead + ".Ab3xYz";
  const std::string liveLibrary = live + ".Q9w2Er";
  // A two-letter suffix does not match the six-character form the library writes, so it stays.
  const std::string notLibrary = dead + ".ab";
  for (const auto& name : {dead, live, foreign, deadLibrary, liveLibrary, notLibrary}) {
    writeFile(folder / name, "partial");
  }
  // Returns the paths it deleted, sorted here because directory order is not fixed.
  auto removed = pruneAutoBackups(folder, 10);
  std::sort(removed.begin(), removed.end());
  EXPECT_EQ(removed, (std::vector<fs::path>{folder / dead, folder / deadLibrary}));
  EXPECT_EQ(namesIn(folder), (std::set<std::string>{live, foreign, liveLibrary, notLibrary}));
}

// Archives named after a clock that ran ahead (or another computer's) never push out the one
// just written: it stays, and the oldest of the others go.
TEST_F(AutoBackupWriterTest, RotationKeepsTheArchiveJustWrittenWhateverTheOtherNamesSay) {
  auto db = openData();
  // Three names dated years ahead and one from the day before: with keep 3, sorting by name alone
  // would drop the new archive as the second oldest.
  for (const char* name : {"Vidaroradi-Auto-2031-01-01T08-00-00.vidaroradi",
                           "Vidaroradi-Auto-2031-01-02T08-00-00.vidaroradi",
                           "Vidaroradi-Auto-2031-01-03T08-00-00.vidaroradi",
                           "Vidaroradi-Auto-2026-12-14T08-00-00.vidaroradi"}) {
    writeFile(folder / name, "older");
  }
  const auto written = backUp(db, 9, 3);
  EXPECT_EQ(written.filename(), "Vidaroradi-Auto-2026-12-15T09-00-00.vidaroradi");
  // Kept are the new archive and the two latest future-dated ones; 2026-12-14 and 2031-01-01 are
  // removed.
  EXPECT_EQ(namesIn(folder), (std::set<std::string>{"Vidaroradi-Auto-2026-12-15T09-00-00.vidaroradi",
                                                     "Vidaroradi-Auto-2031-01-02T08-00-00.vidaroradi",
                                                     "Vidaroradi-Auto-2031-01-03T08-00-00.vidaroradi"}));
  // Kept means kept whole: it reads as a backup.
  EXPECT_NO_THROW(finish(BackupService().read(written)));
  finish(db->close());
}

}  // namespace
}  // namespace vidaroradi::data
