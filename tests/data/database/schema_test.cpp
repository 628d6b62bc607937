/*
 * Tests how the database file's layout is created, upgraded and refused: a fresh file, a second
 * opening, files at versions 1 and 2, a file of a newer version, and files whose layout does not
 * fit their version. Most tests open the database through the fixture and close it with waitFor so
 * the file is finished on disk. They then read it back over a separate raw Connection. The helpers
 * turn what SQLite reports into plain values: tableInfo gives the columns of a table, indexes the
 * explicitly created indexes, and plan the query plan text. The tests compare these values with
 * kExpectedTables and kExpectedIndexes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "database_fixture.h"
#include "reliability/checks/check_support.h"

namespace vidaroradi::data {
namespace {

using testing::DatabaseTest;
using testing::queryInt;

struct ColumnInfo {
  std::string name;
  std::string type;
  bool notNull;
  std::optional<std::string> defaultValue;
  // Gives the column's 1-based position in the primary key, or 0 when the column is not part of
  // it. For example, grade_entries has exam_id pk=1 and student_id pk=2, which is a two-column
  // key.
  int pk;
  bool operator==(const ColumnInfo&) const = default;
};

// Lets gtest print a ColumnInfo in failure messages; a column without a default shows "-" after
// DEFAULT.
std::ostream& operator<<(std::ostream& out, const ColumnInfo& c) {
  return out << c.name << " " << c.type << (c.notNull ? " NOT NULL" : "")
             << " DEFAULT " << c.defaultValue.value_or("-") << " pk=" << c.pk;
}

// Returns the columns in declaration order, which the tests rely on, since the vectors are
// compared element by element. The table name is wrapped in double quotes.
std::vector<ColumnInfo> tableInfo(Connection& connection, const std::string& table) {
  auto statement = connection.prepare("PRAGMA table_info(\"" + table + "\")");
  std::vector<ColumnInfo> columns;
  while (statement.step()) {
    columns.push_back({statement.getText(1), statement.getText(2), statement.getInt64(3) != 0,
                       statement.getOptionalText(4), static_cast<int>(statement.getInt64(5))});
  }
  return columns;
}

// SQLite reports the default of a `DEFAULT (...)` clause as the expression without its outer
// parentheses. The created_at columns are therefore compared against this bare text.
const std::string kNow = "CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)";
const std::nullopt_t none = std::nullopt;

// Lists the eleven tables, each with its columns in the expected order. Defaults are SQL text, not
// values, so string defaults keep their quotes ("''", "'direct'") and numbers appear as written
// ("1.0").
const std::vector<std::pair<std::string, std::vector<ColumnInfo>>> kExpectedTables = {
    {"school_classes",
     {{"id", "INTEGER", true, none, 1},
      {"name", "TEXT", true, none, 0},
      {"start_year", "INTEGER", true, none, 0},
      {"second_half_start", "INTEGER", true, none, 0},
      {"created_at", "INTEGER", true, kNow, 0}}},
    {"students",
     {{"id", "INTEGER", true, none, 1},
      {"class_id", "INTEGER", true, none, 0},
      {"first_name", "TEXT", true, none, 0},
      {"last_name", "TEXT", true, none, 0},
      {"picture", "TEXT", false, none, 0},
      {"avatar_seed", "TEXT", true, "''", 0},
      {"active", "INTEGER", true, "1", 0},
      {"deactivated_at", "INTEGER", false, none, 0}}},
    {"subjects",
     {{"id", "INTEGER", true, none, 1},
      {"class_id", "INTEGER", true, none, 0},
      {"name", "TEXT", true, none, 0},
      {"position", "INTEGER", true, "0", 0},
      {"mark_scale", "TEXT", false, none, 0}}},
    {"tracks",
     {{"id", "INTEGER", true, none, 1},
      {"subject_id", "INTEGER", true, none, 0},
      {"name", "TEXT", true, none, 0},
      {"weight", "REAL", true, "1.0", 0},
      {"position", "INTEGER", true, "0", 0}}},
    {"exams",
     {{"id", "INTEGER", true, none, 1},
      {"track_id", "INTEGER", true, none, 0},
      {"name", "TEXT", true, none, 0},
      {"date", "INTEGER", true, none, 0},
      {"mode", "TEXT", true, "'direct'", 0},
      {"total_points", "REAL", false, none, 0},
      {"bounds", "TEXT", false, none, 0},
      {"created_at", "INTEGER", true, kNow, 0}}},
    {"grade_entries",
     {{"exam_id", "INTEGER", true, none, 1},
      {"student_id", "INTEGER", true, none, 2},
      {"state", "TEXT", true, none, 0},
      {"grade", "INTEGER", false, none, 0},
      {"tendency", "INTEGER", true, "0", 0},
      {"points", "REAL", false, none, 0}}},
    {"term_grades",
     {{"student_id", "INTEGER", true, none, 1},
      {"subject_id", "INTEGER", true, none, 2},
      {"term", "TEXT", true, none, 3},
      {"grade", "INTEGER", true, none, 0}}},
    {"distribution_presets",
     {{"id", "INTEGER", true, none, 1},
      {"name", "TEXT", true, none, 0},
      {"bounds", "TEXT", true, none, 0},
      {"is_default", "INTEGER", true, "0", 0}}},
    {"checkpoints",
     {{"id", "INTEGER", true, none, 1},
      {"class_id", "INTEGER", true, none, 0},
      {"class_name", "TEXT", true, none, 0},
      {"start_year", "INTEGER", true, none, 0},
      {"created_at", "INTEGER", true, none, 0},
      {"kind", "TEXT", true, none, 0},
      {"label", "TEXT", false, none, 0},
      {"payload", "TEXT", true, none, 0}}},
    {"lessons",
     {{"id", "INTEGER", true, none, 1},
      {"subject_id", "INTEGER", true, none, 0},
      {"date", "INTEGER", true, none, 0},
      {"hours", "INTEGER", true, "1", 0},
      {"created_at", "INTEGER", true, kNow, 0}}},
    {"lesson_entries",
     {{"lesson_id", "INTEGER", true, none, 1},
      {"student_id", "INTEGER", true, none, 2},
      {"attendance", "TEXT", true, "'present'", 0},
      {"excused", "INTEGER", true, "0", 0},
      {"minutes_late", "INTEGER", false, none, 0},
      {"mark", "TEXT", false, none, 0},
      {"homework_missing", "INTEGER", true, "0", 0},
      {"note", "TEXT", true, "''", 0}}},
};

// Every index with a statement of its own (not those behind the keys): name, table, text.
const std::vector<std::vector<std::string>> kExpectedIndexes = {
    {"exams_track_id", "exams", R"(CREATE INDEX "exams_track_id" ON "exams" ("track_id"))"},
    {"grade_entries_student_id", "grade_entries",
     R"(CREATE INDEX "grade_entries_student_id" ON "grade_entries" ("student_id"))"},
    {"lesson_entries_student_id", "lesson_entries",
     R"(CREATE INDEX "lesson_entries_student_id" ON "lesson_entries" ("student_id"))"},
    {"lessons_subject_id", "lessons",
     R"(CREATE INDEX "lessons_subject_id" ON "lessons" ("subject_id"))"},
    {"students_class_id", "students",
     R"(CREATE INDEX "students_class_id" ON "students" ("class_id"))"},
    {"subjects_class_id", "subjects",
     R"(CREATE INDEX "subjects_class_id" ON "subjects" ("class_id"))"},
    {"term_grades_subject_id", "term_grades",
     R"(CREATE INDEX "term_grades_subject_id" ON "term_grades" ("subject_id"))"},
    {"tracks_subject_id", "tracks",
     R"(CREATE INDEX "tracks_subject_id" ON "tracks" ("subject_id"))"},
};

// The `sql IS NOT NULL` filter leaves out the indexes SQLite makes by itself for primary keys,
// because their sql is NULL. Ordering by name matches the alphabetical order of kExpectedIndexes.
std::vector<std::vector<std::string>> indexes(Connection& connection) {
  auto statement = connection.prepare(
      "SELECT \"name\", \"tbl_name\", \"sql\" FROM sqlite_master WHERE \"type\" = 'index' "
      "AND \"sql\" IS NOT NULL ORDER BY \"name\"");
  std::vector<std::vector<std::string>> rows;
  while (statement.step()) {
    rows.push_back({statement.getText(0), statement.getText(1), statement.getText(2)});
  }
  return rows;
}

// The query plan's detail lines of a statement.
std::string plan(Connection& connection, const std::string& sql) {
  // Each EXPLAIN QUERY PLAN row has id, parent, notused and detail; column 3 is the detail text.
  // The lines are joined with newlines so that HasSubstr can search them all at once.
  auto statement = connection.prepare("EXPLAIN QUERY PLAN " + sql);
  std::string lines;
  while (statement.step()) lines += statement.getText(3) + "\n";
  return lines;
}

using SchemaTest = DatabaseTest;

// Opening a missing file must create version 4 with exactly the listed indexes and eleven user
// tables. The LIKE filter leaves out SQLite's own tables, such as the one AUTOINCREMENT needs. The
// file must also have no views or triggers, the expected columns in every table, and one default
// preset.
TEST_F(SchemaTest, FreshFileHasVersionFourTheElevenTablesTheirIndexesAndTheStandardPreset) {
  auto db = open();
  // Closes the database first so the separate connection reads the completed file.
  waitFor(db->close());

  Connection connection = Connection::open(file().string());
  EXPECT_EQ(queryInt(file(), "PRAGMA user_version"), 4);
  EXPECT_EQ(indexes(connection), kExpectedIndexes);
  EXPECT_EQ(queryInt(file(), "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
                             "name NOT LIKE 'sqlite_%'"),
            11);
  EXPECT_EQ(queryInt(file(), "SELECT count(*) FROM sqlite_master WHERE type IN "
                             "('view', 'trigger')"),
            0);
  for (const auto& [table, columns] : kExpectedTables) {
    EXPECT_EQ(tableInfo(connection, table), columns) << "table " << table;
  }
  auto preset = connection.prepare(
      "SELECT \"name\", \"bounds\", \"is_default\" FROM \"distribution_presets\"");
  // Requires exactly one preset row: the first step finds it and the second step must find nothing
  // more.
  ASSERT_TRUE(preset.step());
  EXPECT_EQ(preset.getText(0), "Standard");
  EXPECT_EQ(preset.getText(1), "[0.92,0.81,0.67,0.5,0.3]");
  EXPECT_EQ(preset.getInt64(2), 1);
  EXPECT_FALSE(preset.step());
}

TEST_F(SchemaTest, SecondOpeningAddsNoSecondPresetAndSwitchesForeignKeysOn) {
  waitFor(open()->close());
  auto db = open();
  EXPECT_EQ(waitFor(db->read([](ReadContext& c) {
              return c.select<DistributionPreset>().size();
            })),
            1u);
  EXPECT_EQ(waitFor(db->read([](ReadContext& c) {
              auto s = c.connection().prepare("PRAGMA foreign_keys");
              s.step();
              return s.getInt64(0);
            })),
            1);
}

// Builds a version 1 file by hand: students without avatar_seed, three student rows and
// user_version 1. Opening it must give every student a seed of six lowercase letters or digits,
// place the new column last, and raise the version to 4.
TEST_F(SchemaTest, VersionOneFileGainsAvatarSeedsAsLastColumn) {
  {
    Connection connection = Connection::open(file().string());
    connection.exec(
        "CREATE TABLE \"school_classes\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
        "\"name\" TEXT NOT NULL, \"start_year\" INTEGER NOT NULL, \"second_half_start\" "
        "INTEGER NOT NULL, \"created_at\" INTEGER NOT NULL DEFAULT (CAST(strftime('%s', "
        "CURRENT_TIMESTAMP) AS INTEGER)));"
        "CREATE TABLE \"students\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
        "\"class_id\" INTEGER NOT NULL REFERENCES \"school_classes\" (\"id\") ON DELETE "
        "CASCADE, \"first_name\" TEXT NOT NULL, \"last_name\" TEXT NOT NULL, \"picture\" TEXT "
        "NULL, \"active\" INTEGER NOT NULL DEFAULT 1 CHECK (\"active\" IN (0, 1)), "
        "\"deactivated_at\" INTEGER NULL);"
        "INSERT INTO \"school_classes\" (\"name\", \"start_year\", \"second_half_start\") "
        "VALUES ('7b', 2024, 0);"
        "INSERT INTO \"students\" (\"class_id\", \"first_name\", \"last_name\") VALUES "
        "(1, 'Ada', 'L'), (1, 'Bob', 'M'), (1, 'Cy', 'N');"
        "PRAGMA user_version = 1;");
    // The other seven tables had in version 1 the columns they have in version 3.
    for (const TableSchema* table : allTableSchemas()) {
      // Creates subjects without mark_scale. The tables with their own statements above, and the
      // two lesson tables, are left out of this loop. Every remaining table is created with its
      // current statement.
      if (table->name == "subjects") {
        connection.exec(
            "CREATE TABLE \"subjects\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
            "\"class_id\" INTEGER NOT NULL REFERENCES \"school_classes\" (\"id\") ON DELETE "
            "CASCADE, \"name\" TEXT NOT NULL, \"position\" INTEGER NOT NULL DEFAULT 0)");
      } else if (table->name != "school_classes" && table->name != "students" &&
                 table->name != "lessons" && table->name != "lesson_entries") {
        connection.exec(table->createStatement());
      }
    }
  }
  auto db = open();
  // Closes the database after reading so that the raw connection below sees the upgraded file.
  auto students = waitFor(db->read([](ReadContext& c) { return c.select<Student>(); }));
  waitFor(db->close());

  ASSERT_EQ(students.size(), 3u);
  std::regex seedForm("[0-9a-z]{6}");
  for (const auto& student : students) {
    EXPECT_TRUE(std::regex_match(student.avatarSeed, seedForm)) << student.avatarSeed;
  }
  // Checks that seeds differ by comparing the first two students.
  EXPECT_NE(students[0].avatarSeed, students[1].avatarSeed);
  Connection connection = Connection::open(file().string());
  auto columns = tableInfo(connection, "students");
  ASSERT_EQ(columns.size(), 8u);
  // SQLite's ALTER TABLE ADD COLUMN always appends, so an upgraded file has avatar_seed last. A
  // fresh file has it before active.
  EXPECT_EQ(columns.back(), (ColumnInfo{"avatar_seed", "TEXT", true, "''", 0}));
  EXPECT_EQ(queryInt(file(), "PRAGMA user_version"), 4);
}

// Downgrades the sample database to version 2 and keeps its dump for comparison after the upgrade.
TEST_F(SchemaTest, VersionTwoFileGainsTheIndexesWithItsDataUnchanged) {
  reliability::createSampleDatabase(file(), std::nullopt);
  testing::makeVersionTwo(file());
  const std::string before = reliability::dumpRows(file(), std::nullopt);
  ASSERT_TRUE(before.starts_with("user_version=2\n"));
  {
    Connection connection = Connection::open(file().string());
    // The version 2 file has no explicit indexes, so the lookup by student_id is a full table
    // scan.
    ASSERT_TRUE(indexes(connection).empty());
    // Without the index a cascade from a student scans every grade entry of the file.
    EXPECT_THAT(plan(connection, "SELECT 1 FROM grade_entries WHERE student_id = 1"),
                ::testing::HasSubstr("SCAN TABLE grade_entries"));
  }

  // This opening performs the upgrade to version 4.
  waitFor(open()->close());

  Connection connection = Connection::open(file().string());
  EXPECT_EQ(indexes(connection), kExpectedIndexes);
  // The query needs only student_id, so the new index alone answers it.
  EXPECT_THAT(plan(connection, "SELECT 1 FROM grade_entries WHERE student_id = 1"),
              ::testing::HasSubstr("USING COVERING INDEX grade_entries_student_id"));
  // The rows as they were; subjects gain an empty mark scale, and the lesson tables come.
  std::string expected = "user_version=4\n";
  // Rebuilds the expected dump from the old one. The first line is swapped for the new version
  // line. A "[name]" header switches inSubjects on only for "[subjects]". Each row under that
  // header gets "5:|" appended, which is the dump's form for the new empty mark_scale column.
  bool inSubjects = false;
  std::istringstream lines(before.substr(before.find('\n') + 1));
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("[")) inSubjects = line == "[subjects]";
    expected += line + (inSubjects && !line.starts_with("[") ? "5:|" : "") + "\n";
  }
  // The lesson tables are added empty and come last in the dump.
  expected += "[lessons]\n[lesson_entries]\n";
  EXPECT_EQ(reliability::dumpRows(file(), std::nullopt), expected);
}

// A file of a newer version must be refused without being touched, so its user_version must still
// be the newer value afterwards.
TEST_F(SchemaTest, FileOfANewerVersionIsRefusedAndKeepsItsVersion) {
  waitFor(open()->close());
  const int newer = kSchemaVersion + 1;
  { Connection::open(file().string()).exec("PRAGMA user_version = " + std::to_string(newer)); }
  EXPECT_THROW(waitFor(openDatabaseFile(file(), std::nullopt)), NewerDatabaseError);
  Connection connection = Connection::open(file().string());
  auto version = connection.prepare("PRAGMA user_version");
  version.step();
  EXPECT_EQ(version.getInt64(0), newer);
}

// Each case makes one change to a freshly created current file, and every case must be refused
// with UntrustedDatabaseError. The last case keeps all the tables but sets the version to 0.
TEST_F(SchemaTest, LayoutThatDoesNotFitItsVersionIsRefused) {
  const std::pair<const char*, std::string> cases[] = {
      {"a table missing", "DROP TABLE \"term_grades\""},
      // Version 2 students without their avatar seed (the engine cannot drop a column).
      {"a column missing",
       "ALTER TABLE \"students\" RENAME TO \"old\";"
       "CREATE TABLE \"students\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
       "\"class_id\" INTEGER NOT NULL, \"first_name\" TEXT NOT NULL, \"last_name\" TEXT NOT "
       "NULL, \"picture\" TEXT NULL, \"active\" INTEGER NOT NULL DEFAULT 1, "
       "\"deactivated_at\" INTEGER NULL); DROP TABLE \"old\";"},
      {"a column more", "ALTER TABLE \"exams\" ADD COLUMN \"extra\" TEXT"},
      {"tables without a version", "PRAGMA user_version = 0"},
  };
  for (const auto& [name, change] : cases) {
    SCOPED_TRACE(name);
    // Removes the file so each case starts from a newly created one.
    std::filesystem::remove(file());
    waitFor(open()->close());
    // The temporary Connection closes at the end of the statement, before the opening below.
    Connection::open(file().string()).exec(change);
    EXPECT_THROW(waitFor(openDatabaseFile(file(), std::nullopt)), UntrustedDatabaseError);
  }
}

}  // namespace
}  // namespace vidaroradi::data
