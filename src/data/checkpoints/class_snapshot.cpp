/*
 * Reads one class and every row below it into a ClassSnapshot, writes it as compact JSON
 * (compressed for storage), reads such text back, and inserts the rows again. captureGrades reads
 * level by level: the class row, then students and subjects by class id, tracks and term grades by
 * subject ids, exams by track ids, and grade entries by exam ids; capture adds lessons by subject
 * ids and their entries by lesson ids. decode unpacks a compressed payload first, tries
 * decodeCompact, which accepts only the exact text encode writes, and otherwise parses a full JSON
 * tree. encode and readRows must agree on key order and punctuation, or every payload takes the
 * slower tree path.
 */
#include "data/checkpoints/class_snapshot.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "data/checkpoints/payload_compression.h"
#include "data/database/json_text.h"
#include "data/database/row_json.h"
#include "data/database/row_sql.h"
#include "data/database/select_in.h"

namespace vidaroradi::data {

namespace {

// Yields SELECT over the schema's column list from the quoted table name; callers append the WHERE
// clause.
template <class Row>
std::string selectFrom() {
  const TableSchema& schema = tableSchema<Row>();
  return "SELECT " + schema.selectList() + " FROM \"" + std::string(schema.name) + "\"";
}

// Ids in row order, which become the IN list of the next level down; no rows give an empty list.
template <class Row>
std::vector<std::int64_t> idsOf(const std::vector<Row>& rows) {
  std::vector<std::int64_t> ids;
  ids.reserve(rows.size());
  for (const Row& row : rows) ids.push_back(row.id);
  return ids;
}

// ---- Writing rows back with all their columns ------------------------------------------

// Plain inserts of all rows, every column, through one prepared statement: a restore of a
// large class inserts thousands of grade entries.
template <class Row>
void insertAll(WriteContext& context, const std::vector<Row>& rows) {
  // Returns before markChanged, so an empty table is neither prepared for nor reported as changed.
  if (rows.empty()) return;
  const TableSchema& schema = tableSchema<Row>();
  std::string names;
  // The column list follows schema.columns, and placeholders() gives one marker per column, so the
  // counts always match.
  for (const ColumnSchema& column : schema.columns) {
    if (!names.empty()) names += ", ";
    names += "\"" + std::string(column.name) + "\"";
  }
  Statement statement = context.connection().prepare(
      "INSERT INTO \"" + std::string(schema.name) + "\" (" + names + ") VALUES (" +
      placeholders(schema.columns.size()) + ")");
  for (const Row& row : rows) {
    bindRow(statement, row);
    statement.run();
    // reset lets the one prepared statement take the next row's bindings.
    statement.reset();
  }
  // One change record per table, made after every row has been inserted.
  context.markChanged(schema.name, ChangeKind::insert);
}

// ---- JSON --------------------------------------------------------------------------------

// ,"key":[row,row,…]
template <class Row>
void appendRows(std::string& out, std::string_view key, const std::vector<Row>& rows) {
  // Starts with a comma because it always follows the class member; an empty vector writes
  // "key":[].
  out += ",\"";
  out += key;
  out += "\":[";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) out += ',';
    appendJson(out, rows[i]);
  }
  out += ']';
}

const Json& member(const Json& object, const char* key) {
  auto found = object.find(key);
  if (found == object.end()) {
    throw std::runtime_error(std::string("Missing key ") + key + " in checkpoint payload");
  }
  return *found;
}

// The key must be present and hold an array; each item goes through Row::fromJson, whose errors
// pass straight on.
template <class Row>
std::vector<Row> rowsOf(const Json& object, const char* key) {
  const Json& array = member(object, key);
  if (!array.is_array()) {
    throw std::runtime_error(std::string("Key ") + key +
                             " of checkpoint payload is not an array");
  }
  std::vector<Row> rows;
  rows.reserve(array.size());
  for (const Json& item : array) rows.push_back(Row::fromJson(item));
  return rows;
}

// The whole document as one tree: every layout the formats allow, format 1, and the errors.
ClassSnapshot decodeTree(std::string_view text) {
  Json json = Json::parse(text);
  if (!json.is_object()) throw std::runtime_error("Checkpoint payload is not a JSON object");
  const Json& format = member(json, "format");
  if (!format.is_number_integer()) {
    throw std::runtime_error("Checkpoint payload has no integer format");
  }
  // Only versions above currentFormat are rejected here; format 5 throws
  // UnsupportedCheckpointFormat, which callers can tell apart from damage.
  const auto version = format.get<std::int64_t>();
  if (version > ClassSnapshot::currentFormat) {
    throw UnsupportedCheckpointFormat("Unknown checkpoint format " + std::to_string(version));
  }
  // The seeds are added to the JSON tree before Student::fromJson runs, so format 1 students read
  // like later ones.
  if (version == 1) {
    // Written before students had avatar seeds.
    auto students = json.find("students");
    if (students != json.end() && students->is_array()) {
      for (Json& student : *students) {
        if (student.is_object()) student["avatarSeed"] = newAvatarSeed();
      }
    }
  }
  ClassSnapshot snapshot;
  snapshot.schoolClass = SchoolClass::fromJson(member(json, "class"));
  snapshot.students = rowsOf<Student>(json, "students");
  snapshot.subjects = rowsOf<Subject>(json, "subjects");
  snapshot.tracks = rowsOf<Track>(json, "tracks");
  snapshot.exams = rowsOf<Exam>(json, "exams");
  snapshot.gradeEntries = rowsOf<GradeEntry>(json, "gradeEntries");
  snapshot.termGrades = rowsOf<TermGrade>(json, "termGrades");
  // Written before the lesson record.
  if (version >= 4) {
    // Formats 1 to 3 leave lessons and lessonEntries empty, so restoring them inserts no lessons.
    snapshot.lessons = rowsOf<Lesson>(json, "lessons");
    snapshot.lessonEntries = rowsOf<LessonEntry>(json, "lessonEntries");
  }
  return snapshot;
}

// ,"key":[row,row,…] as appendRows writes it.
template <class Row>
bool readRows(std::string_view& in, std::string_view key, std::vector<Row>& rows) {
  // Requires exactly ,"key":[ with no whitespace; rows are appended to the given vector, and a
  // false result leaves the caller to discard everything read so far.
  if (!json_text::readLiteral(in, ",\"") || !json_text::readLiteral(in, key) ||
      !json_text::readLiteral(in, "\":[")) {
    return false;
  }
  // An empty array, as appendRows writes it for an empty vector.
  if (json_text::readLiteral(in, "]")) return true;
  while (true) {
    Row row;
    if (!readCompactJson(in, row)) return false;
    rows.push_back(std::move(row));
    if (json_text::readLiteral(in, "]")) return true;
    // After each row only a comma or the closing bracket may follow.
    if (!json_text::readLiteral(in, ",")) return false;
  }
}

// The text exactly as encode() writes it (or wrote it as format 2), read without the
// library's tree; none for anything else (other formats, layouts or forms of values, and
// every error).
std::optional<ClassSnapshot> decodeCompact(std::string_view in) {
  ClassSnapshot snapshot;
  // Formats 2 and 3 have the same rows; 4 adds the lessons at the end.
  if (!json_text::readLiteral(in, "{\"format\":")) return std::nullopt;
  // "4" is tried first so that withLessons records format 4; for a text starting {"format":40, the
  // "4" matches but ",\"class\":" then fails on the '0', giving none, and decodeTree throws
  // UnsupportedCheckpointFormat for 40.
  const bool withLessons = json_text::readLiteral(in, "4");
  if (!(withLessons || json_text::readLiteral(in, "2") || json_text::readLiteral(in, "3")) ||
      !json_text::readLiteral(in, ",\"class\":") || !readCompactJson(in, snapshot.schoolClass) ||
      !readRows(in, "students", snapshot.students) ||
      !readRows(in, "subjects", snapshot.subjects) ||
      !readRows(in, "tracks", snapshot.tracks) || !readRows(in, "exams", snapshot.exams) ||
      !readRows(in, "gradeEntries", snapshot.gradeEntries) ||
      !readRows(in, "termGrades", snapshot.termGrades)) {
    return std::nullopt;
  }
  if (withLessons && (!readRows(in, "lessons", snapshot.lessons) ||
                      !readRows(in, "lessonEntries", snapshot.lessonEntries))) {
    return std::nullopt;
  }
  // What remains must be exactly the closing brace; trailing whitespace or extra members send the
  // text to decodeTree.
  if (in != "}") return std::nullopt;
  return snapshot;
}

}  // namespace

// The lesson reads use the subjects captureGrades found, so lessons of other classes are never
// read.
ClassSnapshot ClassSnapshot::capture(const ReadContext& context, std::int64_t classId) {
  ClassSnapshot snapshot = captureGrades(context, classId);
  std::vector<std::int64_t> subjectIds = idsOf(snapshot.subjects);
  snapshot.lessons = selectWhereIn<Lesson>(context, "subject_id", subjectIds);
  snapshot.lessonEntries =
      selectWhereIn<LessonEntry>(context, "lesson_id", idsOf(snapshot.lessons));
  return snapshot;
}

ClassSnapshot ClassSnapshot::captureGrades(const ReadContext& context, std::int64_t classId) {
  ClassSnapshot snapshot;
  {
    // The block ends the statement before the next queries start.
    Statement statement =
        context.connection().query(selectFrom<SchoolClass>() + " WHERE \"id\" = ?", classId);
    // No row for the id throws std::out_of_range before anything else is read.
    if (!statement.step()) {
      throw std::out_of_range("No school_classes row with id " + std::to_string(classId));
    }
    snapshot.schoolClass = SchoolClass::read(statement);
  }
  // The one class id serves as a one-element IN list.
  const std::vector<std::int64_t> classIds{classId};
  snapshot.students = selectWhereIn<Student>(context, "class_id", classIds);
  snapshot.subjects = selectWhereIn<Subject>(context, "class_id", classIds);
  // Reused for tracks and term grades, which both hang off subjects.
  const auto subjectIds = idsOf(snapshot.subjects);
  snapshot.tracks = selectWhereIn<Track>(context, "subject_id", subjectIds);
  snapshot.exams = selectWhereIn<Exam>(context, "track_id", idsOf(snapshot.tracks));
  snapshot.gradeEntries =
      selectWhereIn<GradeEntry>(context, "exam_id", idsOf(snapshot.exams));
  snapshot.termGrades = selectWhereIn<TermGrade>(context, "subject_id", subjectIds);
  return snapshot;
}

// classId is captured by value, so the job does not depend on the caller's frame.
Task<ClassSnapshot> ClassSnapshot::capture(AppDatabase& database, std::int64_t classId) {
  return database.read(
      [classId](ReadContext& context) { return capture(context, classId); });
}

std::string ClassSnapshot::encode() const {
  std::string out;
  // About 90 characters per grade entry and term grade, more for the other rows.
  out.reserve(256 + 96 * (gradeEntries.size() + termGrades.size() + lessonEntries.size()) +
              256 * (students.size() + subjects.size() + tracks.size() + exams.size()));
  out += "{\"format\":";
  // New text is always currentFormat, which decodeCompact reads through its withLessons branch.
  json_text::appendNumber(out, std::int64_t{currentFormat});
  out += ",\"class\":";
  appendJson(out, schoolClass);
  appendRows(out, "students", students);
  appendRows(out, "subjects", subjects);
  appendRows(out, "tracks", tracks);
  appendRows(out, "exams", exams);
  appendRows(out, "gradeEntries", gradeEntries);
  appendRows(out, "termGrades", termGrades);
  appendRows(out, "lessons", lessons);
  appendRows(out, "lessonEntries", lessonEntries);
  out += '}';
  return out;
}

// compressPayload throws std::length_error for text above kMaxPayloadText.
Bytes ClassSnapshot::encodePayload() const { return compressPayload(encode()); }

ClassSnapshot ClassSnapshot::decode(std::string_view payload) {
  // None means the bytes are not compressed and are read as plain text; a damaged compressed
  // payload throws here.
  std::optional<std::string> unpacked = decompressPayload(payload);
  const std::string_view text = unpacked ? std::string_view(*unpacked) : payload;
  // decodeCompact advances its own copy of the view, so on failure decodeTree still reads the text
  // from its start.
  if (auto snapshot = decodeCompact(text)) return std::move(*snapshot);
  // Not as encode() writes it: the library's tree gives the result or the error.
  return decodeTree(text);
}

// Parents are inserted before the rows that refer to them: class, students and subjects, tracks,
// exams, results, term grades, lessons, then lesson entries.
void ClassSnapshot::insertInto(WriteContext& context) const {
  // The single class is wrapped in a one-element vector to reuse insertAll.
  insertAll(context, std::vector<SchoolClass>{schoolClass});
  insertAll(context, students);
  insertAll(context, subjects);
  insertAll(context, tracks);
  insertAll(context, exams);
  insertAll(context, gradeEntries);
  insertAll(context, termGrades);
  insertAll(context, lessons);
  insertAll(context, lessonEntries);
}

}  // namespace vidaroradi::data
