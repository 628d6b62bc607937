#include "data/checkpoints/class_snapshot.h"

#include <algorithm>
#include <utility>

#include "data/database/json_text.h"
#include "data/database/row_json.h"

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

// ,"key":[row,row,…]
template <class Row>
void appendRows(std::string& out, std::string_view key, const std::vector<Row>& rows) {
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

// The whole document as one tree: every layout the format allows, format 1, and the errors.
ClassSnapshot decodeTree(std::string_view text) {
  Json json = Json::parse(text);
  if (!json.is_object()) throw std::runtime_error("Checkpoint payload is not a JSON object");
  const Json& format = member(json, "format");
  if (!format.is_number_integer()) {
    throw std::runtime_error("Checkpoint payload has no integer format");
  }
  const auto version = format.get<std::int64_t>();
  if (version > ClassSnapshot::currentFormat) {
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

// ---- Decoding without the whole tree -----------------------------------------------------

// Thrown inside the fast decoder for anything it leaves to the tree decoder.
struct NotPlain {};

// Reads a payload as encode() writes it ("format" 2 first, then the seven known keys once
// each) with the library's event parser, turning each row into its value right away
// instead of holding a tree of the whole document. Anything else (other formats, unknown
// shapes, errors of any kind) throws NotPlain and is decoded the slow way, which then gives
// the usual result or error.
class PlainDecoder {
 public:
  using Integer = Json::number_integer_t;
  using Unsigned = Json::number_unsigned_t;
  using Float = Json::number_float_t;

  ClassSnapshot snapshot;

  // The whole top object was read.
  bool complete() const { return complete_; }

  bool null() { return value(Json(nullptr)); }
  bool boolean(bool v) { return value(Json(v)); }
  bool number_integer(Integer v) {
    if (atFormat()) return format(v);
    return value(Json(v));
  }
  bool number_unsigned(Unsigned v) {
    if (atFormat()) {
      if (v > static_cast<Unsigned>(ClassSnapshot::currentFormat)) throw NotPlain{};
      return format(static_cast<Integer>(v));
    }
    return value(Json(v));
  }
  bool number_float(Float v, const std::string&) { return value(Json(v)); }
  bool string(std::string& v) { return value(Json(std::move(v))); }
  bool binary(Json::binary_t&) { throw NotPlain{}; }

  bool start_object(std::size_t) {
    if (depth_ == 0) {
      depth_ = 1;
      return true;
    }
    return open(Json::object());
  }
  bool end_object() {
    if (!stack_.empty()) return close();
    if (seen_ != kAll) throw NotPlain{};
    depth_ = 0;
    complete_ = true;
    return true;
  }
  bool start_array(std::size_t) {
    if (depth_ == 0) throw NotPlain{};
    if (depth_ == 1 && stack_.empty()) {
      if (!isRowList(section_)) throw NotPlain{};
      depth_ = 2;
      return true;
    }
    return open(Json::array());
  }
  bool end_array() {
    if (depth_ == 2 && stack_.empty()) {
      depth_ = 1;
      return true;
    }
    return close();
  }
  bool key(std::string& name) {
    if (depth_ == 1 && stack_.empty()) {
      section_ = sectionOf(name);
      if (section_ != Section::format && !formatSeen_) throw NotPlain{};
      if (section_ != Section::other) {
        const unsigned bit = 1u << static_cast<unsigned>(section_);
        if (seen_ & bit) throw NotPlain{};  // the tree keeps the last of duplicate keys
        seen_ |= bit;
      }
      return true;
    }
    Json& object = *stack_.back();
    pending_ = &object[name];  // as the tree parser does: a repeated key overwrites
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    throw NotPlain{};
  }

 private:
  enum class Section : unsigned {
    format, schoolClass, students, subjects, tracks, exams, gradeEntries, termGrades, other
  };
  static constexpr unsigned kAll = (1u << 8) - 1;

  static Section sectionOf(std::string_view name) {
    if (name == "format") return Section::format;
    if (name == "class") return Section::schoolClass;
    if (name == "students") return Section::students;
    if (name == "subjects") return Section::subjects;
    if (name == "tracks") return Section::tracks;
    if (name == "exams") return Section::exams;
    if (name == "gradeEntries") return Section::gradeEntries;
    if (name == "termGrades") return Section::termGrades;
    return Section::other;
  }
  static bool isRowList(Section section) {
    return section != Section::format && section != Section::schoolClass &&
           section != Section::other;
  }

  bool atFormat() const { return depth_ == 1 && stack_.empty() && section_ == Section::format; }

  bool format(Integer version) {
    if (version != ClassSnapshot::currentFormat) throw NotPlain{};
    formatSeen_ = true;
    return true;
  }

  // A value inside a row (or a whole row, or a value of an unknown key).
  bool value(Json&& v) {
    if (depth_ == 0) throw NotPlain{};
    if (stack_.empty()) {
      if (depth_ == 1 && section_ != Section::other) throw NotPlain{};
      if (depth_ == 1) return true;  // an unknown key's scalar: ignored like the tree does
      row_ = std::move(v);
      finishRow();
      return true;
    }
    place(std::move(v));
    return true;
  }

  bool open(Json&& container) {
    if (stack_.empty()) {
      if (depth_ == 1 && section_ != Section::schoolClass && section_ != Section::other) {
        throw NotPlain{};
      }
      // Reused from row to row: clearing keeps the object's storage.
      if (container.is_object() && row_.is_object()) {
        row_.clear();
      } else {
        row_ = std::move(container);
      }
      stack_.push_back(&row_);
      return true;
    }
    stack_.push_back(place(std::move(container)));
    return true;
  }

  bool close() {
    stack_.pop_back();
    if (stack_.empty()) finishRow();
    return true;
  }

  Json* place(Json&& v) {
    Json& parent = *stack_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(v));
      return &parent.back();
    }
    *pending_ = std::move(v);
    return pending_;
  }

  void finishRow() {
    switch (section_) {
      case Section::schoolClass: snapshot.schoolClass = SchoolClass::fromJson(row_); break;
      case Section::students: snapshot.students.push_back(Student::fromJson(row_)); break;
      case Section::subjects: snapshot.subjects.push_back(Subject::fromJson(row_)); break;
      case Section::tracks: snapshot.tracks.push_back(Track::fromJson(row_)); break;
      case Section::exams: snapshot.exams.push_back(Exam::fromJson(row_)); break;
      case Section::gradeEntries:
        snapshot.gradeEntries.push_back(GradeEntry::fromJson(row_));
        break;
      case Section::termGrades: snapshot.termGrades.push_back(TermGrade::fromJson(row_)); break;
      case Section::format:
      case Section::other: break;
    }
  }

  int depth_ = 0;  // 0 outside, 1 in the top object, 2 in a list of rows
  bool complete_ = false;
  Section section_ = Section::other;
  unsigned seen_ = 0;
  bool formatSeen_ = false;
  Json row_;
  std::vector<Json*> stack_;  // the open containers of the current row
  Json* pending_ = nullptr;   // where the next value of the innermost object goes
};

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
  std::string out;
  // About 90 characters per grade entry and term grade, more for the other rows.
  out.reserve(256 + 96 * (gradeEntries.size() + termGrades.size()) +
              256 * (students.size() + subjects.size() + tracks.size() + exams.size()));
  out += "{\"format\":";
  json_text::appendNumber(out, std::int64_t{currentFormat});
  out += ",\"class\":";
  appendJson(out, schoolClass);
  appendRows(out, "students", students);
  appendRows(out, "subjects", subjects);
  appendRows(out, "tracks", tracks);
  appendRows(out, "exams", exams);
  appendRows(out, "gradeEntries", gradeEntries);
  appendRows(out, "termGrades", termGrades);
  out += '}';
  return out;
}

ClassSnapshot ClassSnapshot::decode(std::string_view text) {
  try {
    PlainDecoder decoder;
    if (Json::sax_parse(text, &decoder) && decoder.complete()) {
      return std::move(decoder.snapshot);
    }
  } catch (const NotPlain&) {
  } catch (const std::exception&) {
  }
  // Not as encode() writes it: the tree decoder gives the result or the error.
  return decodeTree(text);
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
