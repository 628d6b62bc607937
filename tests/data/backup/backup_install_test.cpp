// Installing a backup must leave the old or the new data, complete, whatever fails or
// whenever the program dies: a fault injected at every step of the install, a crash (the
// installing process ends) at every step, and the states an earlier version left on disk.

#include "data/backup/backup_install.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <stdexcept>
#include <string>

#include "data/backup/backup_service.h"
#include "data/database/database_fixture.h"
#include "data/session.h"
#include "data/storage/durable_file.h"
#include "reliability/checks/check_support.h"

namespace vidaroradi::data {
namespace {

using reliability::createSampleDatabase;
using reliability::dumpRows;
using testing::TempDir;
using testing::writeFile;

constexpr domain::DateTime kImportTime{1'741'200'000'000'000};

std::map<std::string, std::string> picturesIn(const std::filesystem::path& directory) {
  std::map<std::string, std::string> files;
  if (!std::filesystem::exists(directory)) return files;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    files[entry.path().filename().string()] = readWholeFile(entry.path());
  }
  return files;
}

const std::vector<std::pair<std::string, bool>> kSteps = {
    // The step, and whether the new data are in place after a crash there.
    {"entry", false},       {"staged", false},       {"committed", true},
    {"movedDatabase", true}, {"movedPictures", true},
};

class BackupInstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The backup: other data with another picture, exported by the program.
    std::filesystem::create_directories(source.pictures());
    createSampleDatabase(source.databaseFile(), std::nullopt, "Neudaten");
    writeFile(source.pictures() / "new.jpg", "new picture");
    auto db = waitFor(openDatabaseFile(source.databaseFile(), std::nullopt));
    waitFor(BackupService().exportBackup(db, source, backup));
    waitFor(db->close());
    newRows = dumpRows(source.databaseFile(), std::nullopt);
  }
  void TearDown() override {
    for (int i = 0; i < 20; ++i) g_main_context_iteration(nullptr, FALSE);
  }

  // Fresh current data in `paths`.
  void makeOldData() {
    std::filesystem::remove_all(paths.root);
    std::filesystem::create_directories(paths.pictures());
    createSampleDatabase(paths.databaseFile(), std::nullopt, "Altdaten");
    writeFile(paths.pictures() / "old.jpg", "old picture");
    oldRows = dumpRows(paths.databaseFile(), std::nullopt);
  }

  // Opens the data as a start does and says whose they are.
  std::string openedData() {
    DatabaseSession session(paths);
    try {
      waitFor(session.build());
    } catch (const std::exception& e) {
      return std::string("error: ") + e.what();
    }
    waitFor(session.close());
    const std::string rows = dumpRows(paths.databaseFile(), std::nullopt);
    const auto pictures = picturesIn(paths.pictures());
    if (rows == oldRows && pictures == std::map<std::string, std::string>{{"old.jpg", "old picture"}}) {
      return "old";
    }
    if (rows == newRows && pictures == std::map<std::string, std::string>{{"new.jpg", "new picture"}}) {
      return "new";
    }
    return "mixed or other data";
  }

  bool stagingLeft() const {
    return std::filesystem::exists(paths.root / "import.partial") ||
           std::filesystem::exists(paths.root / "import.ready");
  }

  TempDir dir;
  AppPaths source{dir.path() / "source"};
  AppPaths paths{dir.path() / "data"};
  std::filesystem::path backup = dir.path() / "backup.vidaroradi";
  std::string oldRows;
  std::string newRows;
};

TEST_F(BackupInstallTest, AFaultAtAnyStepPutsTheOldFilesBackAndReopensThem) {
  for (const auto& [step, unused] : kSteps) {
    SCOPED_TRACE(step);
    makeOldData();
    const BackupService failing{[] { return kImportTime; }, BackupService::defaultUnpackLimit,
                                [step = step](std::string_view at) {
                                  if (at == step) throw std::runtime_error("injected fault");
                                }};
    const auto contents = waitFor(failing.read(backup));
    DatabaseSession session(paths);
    waitFor(session.build());
    try {
      waitFor(session.replaceData(
          [&](const AppPaths& target) { return failing.install(contents, target); }));
      ADD_FAILURE() << "the install reported success";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "injected fault");
    }
    ASSERT_TRUE(session.database()) << "the old data are open again: "
                                    << session.state().errorMessage();
    waitFor(session.close());
    EXPECT_FALSE(stagingLeft());
    EXPECT_FALSE(std::filesystem::exists(paths.replacedDir(kImportTime) / "vidaroradi.sqlite"));
    EXPECT_EQ(openedData(), "old");
  }
}

TEST_F(BackupInstallTest, ACrashAtAnyStepOpensTheOldOrTheNewDataNeverEmpty) {
  for (const auto& [step, newInPlace] : kSteps) {
    SCOPED_TRACE(step);
    makeOldData();
    const auto contents = waitFor(BackupService().read(backup));
    // The installing process ends at the step, as with kill -9: no clean-up runs.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      try {
        installBackupFiles(contents, paths, kImportTime, {}, [step = step](std::string_view at) {
          if (at == step) ::_exit(0);
        });
      } catch (...) {
        ::_exit(2);
      }
      ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended early";
    ASSERT_TRUE(stagingLeft()) << "a half-done install is on disk";

    EXPECT_EQ(openedData(), newInPlace ? "new" : "old");
    EXPECT_FALSE(stagingLeft());
    if (newInPlace) {
      EXPECT_EQ(dumpRows(paths.replacedDir(kImportTime) / "vidaroradi.sqlite", std::nullopt),
                oldRows)
          << "the old data are set aside";
    }
  }
}

TEST_F(BackupInstallTest, AnEarlierVersionsHalfImportGetsItsDatabaseBack) {
  // What an earlier version left when it died after setting the data aside and before the
  // new database was complete: no database, a half-written temporary one, an empty picture
  // directory, and the old data under "replaced".
  makeOldData();
  const auto aside = paths.root / "replaced" / "2024-05-01T12-30-05";
  std::filesystem::create_directories(aside);
  std::filesystem::rename(paths.databaseFile(), aside / "vidaroradi.sqlite");
  std::filesystem::rename(paths.pictures(), aside / "pictures");
  std::filesystem::create_directories(paths.pictures());
  writeFile(paths.root / "vidaroradi.sqlite.4242-1.tmp", "SQLite format 3");
  // An older import's data stay where they are.
  std::filesystem::create_directories(paths.root / "replaced" / "2023-01-01T00-00-00");
  createSampleDatabase(paths.root / "replaced" / "2023-01-01T00-00-00" / "vidaroradi.sqlite",
                       std::nullopt, "Uralt");

  EXPECT_EQ(openedData(), "old");
  EXPECT_FALSE(std::filesystem::exists(paths.root / "vidaroradi.sqlite.4242-1.tmp"));
  EXPECT_TRUE(
      std::filesystem::exists(paths.root / "replaced" / "2023-01-01T00-00-00" / "vidaroradi.sqlite"));
}

TEST_F(BackupInstallTest, ManyPicturesAreInstalledWithProgressForEveryEntry) {
  makeOldData();
  for (int i = 0; i < 2000; ++i) {
    writeFile(source.pictures() / ("p" + std::to_string(i) + ".jpg"), "picture " + std::to_string(i));
  }
  auto db = waitFor(openDatabaseFile(source.databaseFile(), std::nullopt));
  std::filesystem::remove(backup);
  waitFor(BackupService().exportBackup(db, source, backup));
  waitFor(db->close());
  std::uint64_t lastDone = 0, lastTotal = 0, calls = 0;
  const auto contents = waitFor(BackupService().read(backup));
  installBackupFiles(contents, paths, kImportTime, [&](std::uint64_t done, std::uint64_t total) {
    EXPECT_EQ(done, lastDone + 1);
    lastDone = done;
    lastTotal = total;
    ++calls;
  });
  EXPECT_EQ(calls, 2003u) << "manifest, database and 2001 pictures";
  EXPECT_EQ(lastDone, lastTotal);
  EXPECT_EQ(picturesIn(paths.pictures()).size(), 2001u);
}

}  // namespace
}  // namespace vidaroradi::data
