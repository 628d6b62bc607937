#include <gtest/gtest.h>

#include "data/session.h"
#include "database_fixture.h"
#include "support/test_main_loop.h"
#include "reliability/checks/check_support.h"
#include "reliability/checks/hostile_database.h"

namespace vidaroradi::data {
namespace {

using reliability::HostileKind;
using testing::DatabaseTest;

using UntrustedFileTest = DatabaseTest;

std::string openFailure(const std::filesystem::path& file, std::optional<std::string> key) {
  try {
    auto database = waitFor(openDatabaseFile(file, std::move(key)));
    waitFor(database->close());
    return "opened";
  } catch (const UntrustedDatabaseError& e) {
    return e.what();
  } catch (const std::exception& e) {
    return std::string("other error: ") + e.what();
  }
}

TEST_F(UntrustedFileTest, OwnFilesPassTheChecks) {
  // A fresh file, and one with rows in the tables whose composite keys bring automatic
  // indexes along.
  EXPECT_EQ(openFailure(file(), std::nullopt), "opened");
  std::filesystem::remove(file());
  reliability::createSampleDatabase(file(), std::nullopt);
  EXPECT_EQ(testing::queryInt(file(), "SELECT count(*) FROM sqlite_master WHERE type = 'index'"),
            3 + static_cast<std::int64_t>(allIndexSchemas().size()));
  EXPECT_EQ(openFailure(file(), std::nullopt), "opened");
  // A file of version 2, which has none of them.
  testing::makeVersionTwo(file());
  EXPECT_EQ(openFailure(file(), std::nullopt), "opened");
  // Every connection: rollback journal, a directory flush after the journal goes away, and
  // cell sizes checked before use.
  EXPECT_EQ(testing::queryInt(file(), "PRAGMA synchronous"), 3);
  EXPECT_EQ(testing::queryInt(file(), "PRAGMA cell_size_check"), 1);
  Connection connection = openKeyedConnection(file().string(), std::nullopt);
  auto mode = connection.prepare("PRAGMA journal_mode");
  ASSERT_TRUE(mode.step());
  EXPECT_EQ(mode.getText(0), "delete");
}

TEST_F(UntrustedFileTest, ForeignObjectsAndDamageAreRefusedBeforeAnythingIsWritten) {
  for (HostileKind kind : reliability::allHostileKinds()) {
    SCOPED_TRACE(reliability::hostileKindName(kind));
    std::filesystem::remove(file());
    reliability::createHostileDatabase(file(), kind);
    const std::string before = reliability::readBytes(file());
    const std::string expected =
        kind == HostileKind::failingQuickCheck ? "The database is damaged: "
        : kind == HostileKind::missingTable || kind == HostileKind::extraColumn ||
                kind == HostileKind::otherColumnType || kind == HostileKind::nullableName ||
                kind == HostileKind::checkNoRowMeets ||
                kind == HostileKind::referenceToMissingTable
            ? "The table "
        : kind == HostileKind::lookalikeIndex ? "The index "
        : kind == HostileKind::newerVersion ? "The database was written by a newer program"
                                            : "The database contains unexpected objects";
    EXPECT_TRUE(openFailure(file(), std::nullopt).starts_with(expected))
        << openFailure(file(), std::nullopt);
    EXPECT_EQ(reliability::readBytes(file()), before);
    EXPECT_FALSE(std::filesystem::exists(file().string() + "-journal"));
  }
}

TEST_F(UntrustedFileTest, EncryptedFileIsCheckedOnceTheKeyIsAccepted) {
  reliability::createHostileDatabase(file(), HostileKind::trigger, "geheim");
  // The wrong key still reads as a wrong password; the right one finds the trigger.
  EXPECT_EQ(openFailure(file(), "falsch"), "other error: Wrong password");
  EXPECT_EQ(openFailure(file(), "geheim"), "The database contains unexpected objects");
}

TEST_F(UntrustedFileTest, PasswordWithANulCharacterIsNeverHalfApplied) {
  // The key literal would end at the NUL: setting such a password would lock the data for
  // good, and trying one would be an SQL error instead of a wrong password.
  const std::string withNul("ab\0cd", 5);
  auto database = open();
  EXPECT_THROW(waitFor(database->changeKey(withNul)), std::invalid_argument);
  waitFor(database->close());
  EXPECT_EQ(testing::firstBytes(file()), testing::kPlainHeader);
  reliability::createSampleDatabase(dir_.path() / "locked.sqlite", "ab");
  EXPECT_THROW(waitFor(openDatabaseFile(dir_.path() / "locked.sqlite", withNul)),
               WrongPasswordException);
}

TEST_F(UntrustedFileTest, SessionShowsTheRefusalAsItsErrorState) {
  AppPaths paths{dir_.path()};
  reliability::createHostileDatabase(paths.databaseFile(), HostileKind::view);
  DatabaseSession session(paths);
  EXPECT_THROW(waitFor(session.build()), UntrustedDatabaseError);
  ASSERT_TRUE(session.state().hasError());
  EXPECT_EQ(session.state().errorMessage(), "The database contains unexpected objects");
  EXPECT_EQ(session.database(), nullptr);
}

// The check of every page may follow the opening: reads come first, no write ever reaches a
// file that fails it, and it runs on its own once the worker idles.
TEST_F(UntrustedFileTest, PageCheckAfterOpeningStopsEveryWriteAndRunsWhenIdle) {
  auto readClasses = [](const std::shared_ptr<AppDatabase>& database) {
    return waitFor(database->read([](ReadContext& c) { return c.select<SchoolClass>().size(); }));
  };
  auto writeSomething = [](const std::shared_ptr<AppDatabase>& database) {
    return database->write([](WriteContext& c) {
      c.connection().exec("UPDATE \"school_classes\" SET \"name\" = \"name\"");
    });
  };
  for (const std::optional<std::string>& key :
       {std::optional<std::string>(), std::optional<std::string>("geheim")}) {
    SCOPED_TRACE(key ? "encrypted" : "plain");
    for (const bool idle : {false, true}) {
      SCOPED_TRACE(idle ? "left idle" : "written at once");
      std::filesystem::remove(file());
      reliability::createHostileDatabase(file(), HostileKind::failingQuickCheck, key);
      const std::string before = reliability::readBytes(file());
      auto database = waitFor(openDatabaseFile(file(), key, PageCheck::beforeFirstWrite));
      EXPECT_GT(readClasses(database), 0u);
      if (!idle) {
        EXPECT_THROW(waitFor(writeSomething(database)), UntrustedDatabaseError);
      }
      // Left alone, the worker checks by itself; the finding stays for every later job.
      try {
        waitFor(database->pagesChecked());
        ADD_FAILURE() << "the damage went unnoticed";
      } catch (const UntrustedDatabaseError& e) {
        EXPECT_TRUE(std::string_view(e.what()).starts_with("The database is damaged: "))
            << e.what();
      }
      EXPECT_THROW(readClasses(database), UntrustedDatabaseError);
      EXPECT_THROW(waitFor(writeSomething(database)), UntrustedDatabaseError);
      waitFor(database->close());
      EXPECT_EQ(reliability::readBytes(file()), before);
    }
  }

  // A whole file passes and takes writes; a file that is to be upgraded is checked whole
  // before the upgrade writes anything.
  std::filesystem::remove(file());
  reliability::createSampleDatabase(file(), std::nullopt);
  auto whole = waitFor(openDatabaseFile(file(), std::nullopt, PageCheck::beforeFirstWrite));
  EXPECT_NO_THROW(waitFor(writeSomething(whole)));
  EXPECT_NO_THROW(waitFor(whole->pagesChecked()));
  waitFor(whole->close());
  std::filesystem::remove(file());
  reliability::createHostileDatabase(file(), HostileKind::failingQuickCheck);
  testing::makeVersionTwo(file());
  const std::string versionTwo = reliability::readBytes(file());
  EXPECT_TRUE(openFailure(file(), std::nullopt).starts_with("The database is damaged: "));
  EXPECT_THROW(waitFor(openDatabaseFile(file(), std::nullopt, PageCheck::beforeFirstWrite)),
               UntrustedDatabaseError);
  EXPECT_EQ(reliability::readBytes(file()), versionTwo);
}

// A session shows the data at once and turns to its error state when the check finds damage.
TEST_F(UntrustedFileTest, SessionTurnsToItsErrorStateWhenTheLaterPageCheckFails) {
  AppPaths paths{dir_.path()};
  reliability::createHostileDatabase(paths.databaseFile(), HostileKind::failingQuickCheck);
  DatabaseSession session(paths);
  ASSERT_TRUE(std::holds_alternative<DatabaseOpen>(waitFor(session.build())));
  ASSERT_NE(session.database(), nullptr);
  ASSERT_TRUE(vidaroradi::testing::runMainLoopUntil([&] { return session.state().hasError(); }));
  EXPECT_TRUE(session.state().errorMessage().starts_with("The database is damaged: "))
      << session.state().errorMessage();
  EXPECT_EQ(session.database(), nullptr);
}

}  // namespace
}  // namespace vidaroradi::data
