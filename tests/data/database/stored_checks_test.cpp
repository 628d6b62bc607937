// The checks of a database from outside: each table's and index's definition exactly as the
// program makes it, and every value within what the program writes.

#include <gtest/gtest.h>

#include "data/database/database_file.h"
#include "data/database/schema.h"
#include "data/database/stored_checks.h"
#include "database_fixture.h"
#include "reliability/checks/check_support.h"
#include "reliability/checks/hostile_database.h"

namespace vidaroradi::data {
namespace {

using reliability::HostileKind;

class StoredChecksTest : public testing::DatabaseTest {};

// The statements version 1 made: the tables of version 1 with their columns of then (no
// avatar seed, no mark scale, no lesson tables), no indexes.
void createVersionOneFile(const std::filesystem::path& file) {
  Connection connection = Connection::open(file.string());
  for (const TableSchema* table : allTableSchemas()) {
    const auto definitions = definitionsAt(1, 1);
    const auto found = definitions.find(std::string(table->name));
    if (found != definitions.end() && found->second) connection.exec(*found->second);
  }
  connection.exec(
      "INSERT INTO \"school_classes\" (\"name\", \"start_year\", \"second_half_start\") "
      "VALUES ('7b', 2024, 1738368000);"
      "INSERT INTO \"students\" (\"class_id\", \"first_name\", \"last_name\") VALUES "
      "(1, 'Ada', 'L');"
      "INSERT INTO \"distribution_presets\" (\"name\", \"bounds\", \"is_default\") VALUES "
      "('Standard', '[0.92,0.81,0.67,0.5,0.3]', 1);"
      "PRAGMA user_version = 1;");
}

TEST_F(StoredChecksTest, FilesOfEveryVersionTheProgramMadePass) {
  // Made now; made at version 2 (no indexes); made at version 1; and made at version 1 and
  // upgraded, its seed column appended at the end.
  reliability::createSampleDatabase(file(), std::nullopt);
  EXPECT_NO_THROW(checkBackupDatabase(file(), false));

  testing::makeVersionTwo(file());
  EXPECT_NO_THROW(checkBackupDatabase(file(), false));

  std::filesystem::remove(file());
  createVersionOneFile(file());
  EXPECT_NO_THROW(checkBackupDatabase(file(), false));
  waitFor(open()->close());
  EXPECT_NO_THROW(checkBackupDatabase(file(), false));
  {
    Connection connection = Connection::open(file().string());
    auto sql = connection.prepare("SELECT sql FROM sqlite_master WHERE name = 'students'");
    ASSERT_TRUE(sql.step());
    EXPECT_TRUE(sql.getText(0).ends_with("\"avatar_seed\" TEXT NOT NULL DEFAULT '')"))
        << sql.getText(0);
  }
}

TEST_F(StoredChecksTest, SpellingOfADefinitionDoesNotCountItsMeaningDoes) {
  const std::string ours =
      "CREATE TABLE \"tracks\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, \"weight\" "
      "REAL NOT NULL DEFAULT 1.0)";
  EXPECT_EQ(canonicalDefinition(ours),
            canonicalDefinition("CREATE TABLE tracks(id integer not null primary key "
                                "autoincrement,\n  weight REAL NOT NULL DEFAULT 1.0 )"));
  EXPECT_NE(canonicalDefinition(ours),
            canonicalDefinition("CREATE TABLE \"tracks\" (\"id\" INTEGER NOT NULL PRIMARY KEY "
                                "AUTOINCREMENT, \"weight\" TEXT NOT NULL DEFAULT 1.0)"));
  EXPECT_NE(canonicalDefinition("DEFAULT 'a'"), canonicalDefinition("DEFAULT 'A'"));
}

// Each fixture is the sample file changed in one way; the refusal must come before anything
// of it is used, also when the values pass everything but one row.
TEST_F(StoredChecksTest, OtherDefinitionsAreRefusedAtEveryOpening) {
  for (HostileKind kind : {HostileKind::otherColumnType, HostileKind::nullableName,
                           HostileKind::checkNoRowMeets, HostileKind::referenceToMissingTable,
                           HostileKind::lookalikeIndex, HostileKind::extraColumn}) {
    SCOPED_TRACE(reliability::hostileKindName(kind));
    std::filesystem::remove(file());
    reliability::createHostileDatabase(file(), kind);
    EXPECT_THROW(checkBackupDatabase(file(), false), UntrustedDatabaseError);
    EXPECT_THROW(waitFor(openDatabaseFile(file(), std::nullopt)), UntrustedDatabaseError);
  }
}

TEST_F(StoredChecksTest, ValuesTheProgramNeverWritesAreRefusedByTheBackupCheck) {
  for (HostileKind kind : reliability::allHostileValueKinds()) {
    SCOPED_TRACE(reliability::hostileKindName(kind));
    std::filesystem::remove(file());
    reliability::createHostileDatabase(file(), kind);
    try {
      checkBackupDatabase(file(), false);
      ADD_FAILURE() << "accepted";
    } catch (const UntrustedDatabaseError& e) {
      // Names the table, so that a report can say where.
      EXPECT_NE(std::string(e.what()).find("table"), std::string::npos) << e.what();
    }
  }
}

TEST_F(StoredChecksTest, ColumnsAddedLaterAreCheckedWithTheirDefaultInAnOlderFile) {
  createVersionOneFile(file());
  { Connection::open(file().string()).exec("UPDATE \"students\" SET \"first_name\" = ''"); }
  EXPECT_THROW(checkBackupDatabase(file(), false), UntrustedDatabaseError);
}

}  // namespace
}  // namespace vidaroradi::data
