/*
 * Builds database files that open with the right key but hold schema or rows the program does not
 * write. createHostileDatabase starts from the sample database, opens its own Connection on it and
 * applies one change per HostileKind: extra schema objects, table definitions rewritten through
 * writable_schema, or values outside what the program stores. The two list functions split the
 * kinds into schema changes and value changes, and hostileKindName labels each for reports. A
 * rewritten definition is edited as text in sqlite_master, so the connection is reopened before
 * rows are written under it.
 */
#include "reliability/checks/hostile_database.h"

#include "data/checkpoints/payload_compression.h"
#include "data/database/database_file.h"
#include "data/database/sqlite.h"
#include "reliability/checks/check_support.h"

namespace vidaroradi::reliability {

using namespace vidaroradi::data;

namespace {

// A checkpoint row for class 1 whose payload is bound to the single parameter, so each checkpoint
// case supplies only the payload and decides by its C++ type whether it is bound as bytes or text.
constexpr const char* kInsertCheckpoint =
    "INSERT INTO \"checkpoints\" (\"class_id\", \"class_name\", \"start_year\", \"created_at\", "
    "\"kind\", \"payload\") VALUES (1, 'Klasse 5b', 2024, 1730000000, 'manual', ?)";

// Replaces a piece of a table's stored definition, as a file written by another program
// would have it.
void rewriteDefinition(Connection& connection, const std::string& table, const std::string& from,
                       const std::string& to) {
  // The UPDATE binds from, to, table and from again, in the order of its four placeholders; instr
  // keeps rows whose definition lacks the text from counting as changed.
  connection.exec("PRAGMA writable_schema = ON");
  const int changed = connection.execute(
      "UPDATE sqlite_master SET sql = replace(sql, ?, ?) WHERE name = ? AND instr(sql, ?) > 0", from,
      to, table, from);
  // Switched off before the count is checked, so a throw never leaves the connection able to write
  // the schema.
  connection.exec("PRAGMA writable_schema = OFF");
  // Exactly one definition must change; if the sample's definition no longer holds `from`, the
  // case throws instead of quietly writing an unchanged file that would then count as refused.
  if (changed != 1) throw std::runtime_error("no definition of " + table + " holds " + from);
}

}  // namespace

// Schema-level kinds. Together with allHostileValueKinds this holds each of the 28 enumerators
// exactly once, 14 per list.
std::vector<HostileKind> allHostileKinds() {
  return {HostileKind::trigger,        HostileKind::view,         HostileKind::extraTable,
          HostileKind::extraIndex,     HostileKind::lookalikeIndex, HostileKind::virtualTable,
          HostileKind::failingQuickCheck, HostileKind::missingTable, HostileKind::extraColumn,
          HostileKind::newerVersion,   HostileKind::otherColumnType,
          HostileKind::nullableName,   HostileKind::checkNoRowMeets,
          HostileKind::referenceToMissingTable};
}

// Value-level kinds: the table definitions are the program's own, only rows are changed or added.
std::vector<HostileKind> allHostileValueKinds() {
  return {HostileKind::gradeNine,          HostileKind::gradeZero,
          HostileKind::gradeMinusTwo,      HostileKind::boundsNoJson,
          HostileKind::boundsRising,       HostileKind::weightMinusOne,
          HostileKind::weightHuge,         HostileKind::startYearMinimum,
          HostileKind::textInIntegerColumn, HostileKind::dateTimeOverflowing,
          HostileKind::orphanStudent,      HostileKind::megabyteName,
          HostileKind::checkpointStatingHugeLength, HostileKind::checkpointLargerThanAnyClass};
}

std::string hostileKindName(HostileKind kind) {
  switch (kind) {
    case HostileKind::trigger: return "trigger";
    case HostileKind::view: return "view";
    case HostileKind::extraTable: return "extra table";
    case HostileKind::extraIndex: return "extra index";
    case HostileKind::lookalikeIndex: return "index under one of our names";
    case HostileKind::virtualTable: return "virtual table";
    case HostileKind::failingQuickCheck: return "failing quick_check";
    case HostileKind::missingTable: return "missing table";
    case HostileKind::extraColumn: return "extra column";
    case HostileKind::newerVersion: return "user_version too high";
    case HostileKind::otherColumnType: return "a grade column of type TEXT";
    case HostileKind::nullableName: return "class names that may be NULL, one NULL";
    case HostileKind::checkNoRowMeets: return "a CHECK no row meets";
    case HostileKind::referenceToMissingTable: return "a reference to a missing table";
    case HostileKind::gradeNine: return "a grade 9";
    case HostileKind::gradeZero: return "a grade 0";
    case HostileKind::gradeMinusTwo: return "a grade -2";
    case HostileKind::boundsNoJson: return "bounds that are no JSON";
    case HostileKind::boundsRising: return "rising bounds";
    case HostileKind::weightMinusOne: return "a weight of -1";
    case HostileKind::weightHuge: return "a weight of 1e308";
    case HostileKind::startYearMinimum: return "a start year of -2^31";
    case HostileKind::textInIntegerColumn: return "a text in a term grade";
    case HostileKind::dateTimeOverflowing: return "an exam date of 2^62 seconds";
    case HostileKind::orphanStudent: return "a student of a missing class";
    case HostileKind::megabyteName: return "a 1 MB class name";
    case HostileKind::checkpointStatingHugeLength: return "a checkpoint stating 4 GB";
    case HostileKind::checkpointLargerThanAnyClass: return "a checkpoint larger than any class";
  }
  // Reached only for a value outside the enumerators, such as one cast from an integer.
  return "?";
}

void createHostileDatabase(const std::filesystem::path& file, HostileKind kind,
                           const std::optional<std::string>& key) {
  // The sample gets the same key as the changes below, so the result is encrypted exactly when a
  // key is given.
  createSampleDatabase(file, key);
  // A connection of its own, without the program's checks: this is the other side.
  Connection connection;
  // After a definition is rewritten, a new connection reads it.
  const auto reopen = [&] {
    connection = Connection::open(file.string());
    if (key) connection.exec("PRAGMA key = " + quoteKey(*key));
  };
  // Every case then runs on this first connection, except those that reopen after rewriting a
  // definition.
  reopen();
  switch (kind) {
    case HostileKind::trigger:
      // Would delete every student after any insert of a grade entry.
      connection.exec(
          "CREATE TRIGGER \"wipe\" AFTER INSERT ON \"grade_entries\" BEGIN "
          "DELETE FROM \"students\"; END");
      break;
    case HostileKind::view:
      connection.exec("CREATE VIEW \"everyone\" AS SELECT * FROM \"students\"");
      break;
    case HostileKind::extraTable:
      connection.exec("CREATE TABLE \"payload\" (\"data\" BLOB)");
      break;
    case HostileKind::extraIndex:
      connection.exec("CREATE INDEX \"by_name\" ON \"students\" (\"last_name\")");
      break;
    case HostileKind::lookalikeIndex:
      // The index keeps its name but now covers last_name, so only its stored definition differs.
      connection.exec("DROP INDEX \"students_class_id\"");
      connection.exec("CREATE INDEX \"students_class_id\" ON \"students\" (\"last_name\")");
      break;
    case HostileKind::virtualTable:
      connection.exec("CREATE VIRTUAL TABLE \"search\" USING fts4(\"text\")");
      break;
    case HostileKind::failingQuickCheck:
      // Two tables on one root page: the names are all ours, the structure is not.
      connection.exec("PRAGMA writable_schema = ON");
      // Points term_grades at the root page of subjects, so both tables share one b-tree.
      connection.exec(
          "UPDATE sqlite_master SET rootpage = (SELECT rootpage FROM sqlite_master "
          "WHERE name = 'subjects') WHERE name = 'term_grades'");
      connection.exec("PRAGMA writable_schema = OFF");
      break;
    case HostileKind::missingTable:
      connection.exec("DROP TABLE \"term_grades\"");
      break;
    case HostileKind::extraColumn:
      connection.exec("ALTER TABLE \"students\" ADD COLUMN \"note\" TEXT");
      break;
    case HostileKind::newerVersion:
      connection.exec("PRAGMA user_version = 99");
      break;
    case HostileKind::otherColumnType:
      // After the reopen, the update runs under the TEXT definition, so every grade row holds
      // text.
      rewriteDefinition(connection, "grade_entries", "\"grade\" INTEGER NULL", "\"grade\" TEXT NULL");
      reopen();
      connection.exec("UPDATE \"grade_entries\" SET \"grade\" = 'sehr gut'");
      break;
    case HostileKind::nullableName:
      rewriteDefinition(connection, "school_classes", "\"name\" TEXT NOT NULL", "\"name\" TEXT NULL");
      // Needed here: the first connection still holds the NOT NULL definition and would reject the
      // NULL below.
      reopen();
      connection.exec("UPDATE \"school_classes\" SET \"name\" = NULL WHERE \"id\" = 1");
      break;
    case HostileKind::checkNoRowMeets:
      rewriteDefinition(connection, "subjects", "\"position\" INTEGER NOT NULL DEFAULT 0",
                        "\"position\" INTEGER NOT NULL DEFAULT 0 CHECK (\"position\" < 0)");
      break;
    case HostileKind::referenceToMissingTable:
      rewriteDefinition(connection, "tracks", "REFERENCES \"subjects\"", "REFERENCES \"nowhere\"");
      break;
    case HostileKind::gradeNine:
      // Only rows in the graded state get the value.
      connection.exec("UPDATE \"grade_entries\" SET \"grade\" = 9 WHERE \"state\" = 'graded'");
      break;
    case HostileKind::gradeZero:
      connection.exec("INSERT INTO \"term_grades\" (\"student_id\", \"subject_id\", \"term\", "
                      "\"grade\") VALUES (1, 1, 'midterm', 0)");
      break;
    case HostileKind::gradeMinusTwo:
      connection.exec("UPDATE \"grade_entries\" SET \"grade\" = -2 WHERE \"state\" = 'graded'");
      break;
    case HostileKind::boundsNoJson:
      // A JSON array cut off after its second element.
      connection.exec("UPDATE \"distribution_presets\" SET \"bounds\" = '[0.9, 0.8,'");
      break;
    case HostileKind::boundsRising:
      // The bounds ascend from 0.3 to 0.92.
      connection.exec("UPDATE \"distribution_presets\" SET \"bounds\" = '[0.3,0.5,0.67,0.81,0.92]'");
      break;
    case HostileKind::weightMinusOne:
      connection.exec("UPDATE \"tracks\" SET \"weight\" = -1");
      break;
    case HostileKind::weightHuge:
      connection.exec("UPDATE \"tracks\" SET \"weight\" = 1e308");
      break;
    case HostileKind::startYearMinimum:
      // The smallest 32-bit signed integer, -2^31.
      connection.exec("UPDATE \"school_classes\" SET \"start_year\" = -2147483648");
      break;
    case HostileKind::textInIntegerColumn:
      // Non-numeric text stays text in an INTEGER column, so the row holds a string where a grade
      // is expected.
      connection.exec("INSERT INTO \"term_grades\" (\"student_id\", \"subject_id\", \"term\", "
                      "\"grade\") VALUES (1, 1, 'midterm', 'zwei')");
      break;
    case HostileKind::dateTimeOverflowing:
      // 2^62 seconds; times 1000 this exceeds 2^63, the range of a signed 64-bit integer.
      connection.exec("UPDATE \"exams\" SET \"date\" = 4611686018427387904");
      break;
    case HostileKind::orphanStudent:
      connection.exec("UPDATE \"students\" SET \"class_id\" = 999 WHERE \"id\" = 1");
      break;
    case HostileKind::megabyteName:
      // Bound as a parameter: 1 << 20 = 1,048,576 characters, written into every class row.
      connection.execute("UPDATE \"school_classes\" SET \"name\" = ?", std::string(1 << 20, 'W'));
      break;
    case HostileKind::checkpointStatingHugeLength:
      // The compressed form's mark, a stated length of 4 GB - 1 and a stream of ten bytes.
      connection.execute(kInsertCheckpoint,
                         Bytes(std::string("\0VRZ\xff\xff\xff\xff", 8) + std::string(10, 'x')));
      break;
    case HostileKind::checkpointLargerThanAnyClass:
      // A plain text payload beyond the snapshot of the largest class the program makes.
      connection.execute(kInsertCheckpoint, std::string(kMaxPayloadText + 1, ' '));
      break;
  }
}

}  // namespace vidaroradi::reliability
