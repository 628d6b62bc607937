#include "data/checkpoints/class_snapshot.h"

#include <algorithm>
#include <utility>

namespace vidaroradi::data {

namespace {

// Well below SQLite's default limit of 999 bound parameters per statement.
constexpr std::size_t kIdsPerStatement = 500;

std::string placeholders(std::size_t count) {
  std::string marks;
  marks.reserve(count * 2);
  for (std::size_t i = 0; i < count; ++i) marks += i == 0 ? "?" : ",?";
  return marks;
}

template <class Row>
std::string selectFrom() {
  const TableSchema& schema = tableSchema<Row>();
  return "SELECT " + schema.selectList() + " FROM \"" + std::string(schema.name) + "\"";
}

// The rows whose `column` holds one of the ids, in the order the database returns them
// (one statement per chunk of ids; no statement at all for no ids).
template <class Row>
std::vector<Row> selectWhereIn(const ReadContext& context, std::string_view column,
                               const std::vector<std::int64_t>& ids) {
  std::vector<Row> rows;
  const std::string head = selectFrom<Row>() + " WHERE \"" + std::string(column) + "\" IN (";
  for (std::size_t start = 0; start < ids.size(); start += kIdsPerStatement) {
    const std::size_t count = std::min(kIdsPerStatement, ids.size() - start);
    Statement statement = context.connection().prepare(head + placeholders(count) + ")");
    for (std::size_t i = 0; i < count; ++i) {
      statement.bind(static_cast<int>(i + 1), ids[start + i]);
    }
    while (statement.step()) rows.push_back(Row::read(statement));
  }
  return rows;
}

template <class Row>
std::vector<std::int64_t> idsOf(const std::vector<Row>& rows) {
  std::vector<std::int64_t> ids;
  ids.reserve(rows.size());
  for (const Row& row : rows) ids.push_back(row.id);
  return ids;
}

// ---- Writing rows back with all their columns ------------------------------------------

SchoolClassPatch patchOf(const SchoolClass& r) {
  return {.id = r.id,
          .name = r.name,
          .startYear = r.startYear,
          .secondHalfStart = r.secondHalfStart,
          .createdAt = r.createdAt};
}
StudentPatch patchOf(const Student& r) {
  return {.id = r.id,
          .classId = r.classId,
          .firstName = r.firstName,
          .lastName = r.lastName,
          .picture = r.picture,
          .avatarSeed = r.avatarSeed,
          .active = r.active,
          .deactivatedAt = r.deactivatedAt};
}
SubjectPatch patchOf(const Subject& r) {
  return {.id = r.id, .classId = r.classId, .name = r.name, .position = r.position};
}
TrackPatch patchOf(const Track& r) {
  return {.id = r.id,
          .subjectId = r.subjectId,
          .name = r.name,
          .weight = r.weight,
          .position = r.position};
}
ExamPatch patchOf(const Exam& r) {
  return {.id = r.id,
          .trackId = r.trackId,
          .name = r.name,
          .date = r.date,
          .mode = r.mode,
          .totalPoints = r.totalPoints,
          .bounds = r.bounds,
          .createdAt = r.createdAt};
}
GradeEntryPatch patchOf(const GradeEntry& r) {
  return {.examId = r.examId,
          .studentId = r.studentId,
          .state = r.state,
          .grade = r.grade,
          .tendency = r.tendency,
          .points = r.points};
}
TermGradePatch patchOf(const TermGrade& r) {
  return {.studentId = r.studentId, .subjectId = r.subjectId, .term = r.term, .grade = r.grade};
}

// Plain inserts of all rows through one prepared statement: a restore of a large class
// inserts thousands of grade entries.
template <class Row>
void insertAll(WriteContext& context, const std::vector<Row>& rows) {
  if (rows.empty()) return;
  const TableSchema& schema = tableSchema<Row>();
  Statement statement;
  for (const Row& row : rows) {
    std::vector<ColumnValue> columns = insertColumns(patchOf(row));
    if (!statement.handle()) {
      std::string names;
      for (const ColumnValue& column : columns) {
        if (!names.empty()) names += ", ";
        names += "\"" + std::string(column.column) + "\"";
      }
      statement = context.connection().prepare("INSERT INTO \"" + std::string(schema.name) +
                                                "\" (" + names + ") VALUES (" +
                                                placeholders(columns.size()) + ")");
    } else {
      statement.reset();
    }
    for (std::size_t i = 0; i < columns.size(); ++i) {
      statement.bind(static_cast<int>(i + 1), columns[i].value);
    }
    statement.run();
  }
  context.markChanged(schema.name, ChangeKind::insert);
}

// ---- JSON --------------------------------------------------------------------------------

template <class Row>
Json arrayOf(const std::vector<Row>& rows) {
  Json array = Json::array();
  for (const Row& row : rows) array.push_back(row.toJson());
  return array;
}

const Json& member(const Json& object, const char* key) {
  auto found = object.find(key);
  if (found == object.end()) {
    throw std::runtime_error(std::string("Missing key ") + key + " in checkpoint payload");
  }
  return *found;
}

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

}  // namespace

ClassSnapshot ClassSnapshot::capture(const ReadContext& context, std::int64_t classId) {
  ClassSnapshot snapshot;
  {
    Statement statement =
        context.connection().query(selectFrom<SchoolClass>() + " WHERE \"id\" = ?", classId);
    if (!statement.step()) {
      throw std::out_of_range("No school_classes row with id " + std::to_string(classId));
    }
    snapshot.schoolClass = SchoolClass::read(statement);
  }
  const std::vector<std::int64_t> classIds{classId};
  snapshot.students = selectWhereIn<Student>(context, "class_id", classIds);
  snapshot.subjects = selectWhereIn<Subject>(context, "class_id", classIds);
  const auto subjectIds = idsOf(snapshot.subjects);
  snapshot.tracks = selectWhereIn<Track>(context, "subject_id", subjectIds);
  snapshot.exams = selectWhereIn<Exam>(context, "track_id", idsOf(snapshot.tracks));
  snapshot.gradeEntries =
      selectWhereIn<GradeEntry>(context, "exam_id", idsOf(snapshot.exams));
  snapshot.termGrades = selectWhereIn<TermGrade>(context, "subject_id", subjectIds);
  return snapshot;
}

Task<ClassSnapshot> ClassSnapshot::capture(AppDatabase& database, std::int64_t classId) {
  return database.read(
      [classId](ReadContext& context) { return capture(context, classId); });
}

std::string ClassSnapshot::encode() const {
  Json json = Json::object();
  json["format"] = currentFormat;
  json["class"] = schoolClass.toJson();
  json["students"] = arrayOf(students);
  json["subjects"] = arrayOf(subjects);
  json["tracks"] = arrayOf(tracks);
  json["exams"] = arrayOf(exams);
  json["gradeEntries"] = arrayOf(gradeEntries);
  json["termGrades"] = arrayOf(termGrades);
  return json.dump();
}

ClassSnapshot ClassSnapshot::decode(std::string_view text) {
  Json json = Json::parse(text);
  if (!json.is_object()) throw std::runtime_error("Checkpoint payload is not a JSON object");
  const Json& format = member(json, "format");
  if (!format.is_number_integer()) {
    throw std::runtime_error("Checkpoint payload has no integer format");
  }
  const auto version = format.get<std::int64_t>();
  if (version > currentFormat) {
    throw UnsupportedCheckpointFormat("Unknown checkpoint format " + std::to_string(version));
  }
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
  return snapshot;
}

void ClassSnapshot::insertInto(WriteContext& context) const {
  insertAll(context, std::vector<SchoolClass>{schoolClass});
  insertAll(context, students);
  insertAll(context, subjects);
  insertAll(context, tracks);
  insertAll(context, exams);
  insertAll(context, gradeEntries);
  insertAll(context, termGrades);
}

}  // namespace vidaroradi::data
