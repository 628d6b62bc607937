#include "data/database/schema.h"

#include <string>
#include <vector>

#include "data/database/database_worker.h"
#include "data/database/tables.h"

namespace vidaroradi::data {

namespace {

void setUserVersion(Connection& connection, int version) {
  // A pragma takes no parameters; the number is ours, not input.
  connection.exec("PRAGMA user_version = " + std::to_string(version) + ";");
}

void createIndexes(Connection& connection) {
  for (const IndexSchema& index : allIndexSchemas()) {
    // The engine keeps the text from the name on, so IF NOT EXISTS leaves the stored form
    // as storedSql() says.
    connection.exec("CREATE INDEX IF NOT EXISTS " + index.storedSql().substr(13));
  }
}

void create(Connection& connection) {
  for (const TableSchema* table : allTableSchemas()) connection.exec(table->createStatement());
  createIndexes(connection);
  connection.execute(
      "INSERT INTO \"distribution_presets\" (\"name\", \"bounds\", \"is_default\") "
      "VALUES (?, ?, 1)",
      "Standard", BoundsConverter::toText({0.92, 0.81, 0.67, 0.5, 0.3}));
}

void upgrade(Connection& connection, int from) {
  if (from < 2) {
    connection.exec(
        "ALTER TABLE \"students\" ADD COLUMN \"avatar_seed\" TEXT NOT NULL DEFAULT ''");
    std::vector<std::int64_t> ids;
    auto select = connection.prepare("SELECT \"id\" FROM \"students\"");
    while (select.step()) ids.push_back(select.getInt64(0));
    auto update =
        connection.prepare("UPDATE \"students\" SET \"avatar_seed\" = ? WHERE \"id\" = ?");
    for (auto id : ids) {
      update.reset();
      update.bindAll(newAvatarSeed(), id);
      update.run();
    }
  }
  if (from < 4) {
    // The lesson record: the subject's mark scale, the lessons and every student's part.
    connection.exec("ALTER TABLE \"subjects\" ADD COLUMN \"mark_scale\" TEXT NULL");
    connection.exec(tableSchema<Lesson>().createStatement());
    connection.exec(tableSchema<LessonEntry>().createStatement());
  }
  // Every index of the version, the older ones of version 3 too.
  createIndexes(connection);
}

}  // namespace

int userVersion(Connection& connection) {
  auto statement = connection.prepare("PRAGMA user_version");
  statement.step();
  return static_cast<int>(statement.getInt64(0));
}

std::string IndexSchema::storedSql() const {
  return "CREATE INDEX \"" + std::string(name) + "\" ON \"" + std::string(table) + "\" (\"" +
         std::string(column) + "\")";
}

const std::vector<IndexSchema>& allIndexSchemas() {
  static const std::vector<IndexSchema> indexes{
      {"students_class_id", "students", "class_id"},
      {"subjects_class_id", "subjects", "class_id"},
      {"tracks_subject_id", "tracks", "subject_id"},
      {"exams_track_id", "exams", "track_id"},
      {"grade_entries_student_id", "grade_entries", "student_id"},
      {"term_grades_subject_id", "term_grades", "subject_id"},
      {"lessons_subject_id", "lessons", "subject_id"},
      {"lesson_entries_student_id", "lesson_entries", "student_id"},
  };
  return indexes;
}

void applySchema(Connection& connection) {
  int before = userVersion(connection);
  // A file written by a newer program keeps its version: marking it 4 would make that
  // program repeat its own upgrades on data that already has them.
  if (before < kSchemaVersion) {
    inTransaction(connection, [&] {
      if (before == 0) create(connection);
      else upgrade(connection, before);
      setUserVersion(connection, kSchemaVersion);
    });
  }
  // After creation and upgrade, which therefore run with foreign keys off; the pragma is a
  // no-op inside a transaction, so it comes after the commit.
  connection.exec("PRAGMA foreign_keys = ON");
}

}  // namespace vidaroradi::data
