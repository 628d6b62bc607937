#pragma once

// The nine tables: their row types, the partial rows that inserts and updates take, the
// stored and JSON forms of every value, and the table descriptions the schema is made from.
//
// Stored forms: date-times as whole epoch seconds (fractions cut, towards minus infinity),
// booleans as 0/1 (anything but 0 reads as true), enumerations by value name, grading-key
// bounds as a JSON array text. JSON forms (the class snapshot uses them): one object per row,
// keys are the field names in column order, null for none, date-times as integer
// milliseconds.

#include <nlohmann/json.hpp>

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/database/sqlite.h"
#include "domain/date_time.h"
#include "domain/enums.h"
#include "domain/lesson_record.h"

namespace vidaroradi::data {

using Json = nlohmann::ordered_json;
// A grading key: the lower bounds of the grades 1 to 5 as fractions of the total points.
using Bounds = std::vector<double>;

// The table names, for live queries and hand-written statements.
namespace tables {
inline constexpr std::string_view schoolClasses = "school_classes";
inline constexpr std::string_view students = "students";
inline constexpr std::string_view subjects = "subjects";
inline constexpr std::string_view tracks = "tracks";
inline constexpr std::string_view exams = "exams";
inline constexpr std::string_view gradeEntries = "grade_entries";
inline constexpr std::string_view termGrades = "term_grades";
inline constexpr std::string_view distributionPresets = "distribution_presets";
inline constexpr std::string_view checkpoints = "checkpoints";
inline constexpr std::string_view lessons = "lessons";
inline constexpr std::string_view lessonEntries = "lesson_entries";
}  // namespace tables

// ---- Row types -----------------------------------------------------------------------
// Each has: read(statement, firstColumn) for a row selected with tableSchema<Row>()
// .selectList(), toJson(), fromJson(json) (throws std::runtime_error naming the key).

struct SchoolClass {
  std::int64_t id = 0;
  std::string name{};
  int startYear = 0;
  domain::DateTime secondHalfStart{};
  domain::DateTime createdAt{};

  static SchoolClass read(const Statement& row, int firstColumn = 0);
  static SchoolClass fromJson(const Json& json);
  Json toJson() const;
  bool operator==(const SchoolClass&) const = default;
};

struct Student {
  std::int64_t id = 0;
  std::int64_t classId = 0;
  std::string firstName{};
  std::string lastName{};
  std::optional<std::string> picture{};
  std::string avatarSeed{};
  bool active = true;
  std::optional<domain::DateTime> deactivatedAt{};

  static Student read(const Statement& row, int firstColumn = 0);
  static Student fromJson(const Json& json);
  Json toJson() const;
  bool operator==(const Student&) const = default;
};

struct Subject {
  std::int64_t id = 0;
  std::int64_t classId = 0;
  std::string name{};
  int position = 0;
  // The numbers the oral marks ++ to −− count as (domain::MarkScale); none for the default.
  std::optional<Bounds> markScale{};

  static Subject read(const Statement& row, int firstColumn = 0);
  static Subject fromJson(const Json& json);
  Json toJson() const;
  bool operator==(const Subject&) const = default;
};

struct Track {
  std::int64_t id = 0;
  std::int64_t subjectId = 0;
  std::string name{};
  double weight = 1.0;
  int position = 0;

  static Track read(const Statement& row, int firstColumn = 0);
  static Track fromJson(const Json& json);
  Json toJson() const;
  bool operator==(const Track&) const = default;
};

struct Exam {
  std::int64_t id = 0;
  std::int64_t trackId = 0;
  std::string name{};
  domain::DateTime date{};
  domain::GradingMode mode = domain::GradingMode::direct;
  std::optional<double> totalPoints{};
  std::optional<Bounds> bounds{};
  domain::DateTime createdAt{};

  static Exam read(const Statement& row, int firstColumn = 0);
  static Exam fromJson(const Json& json);
  Json toJson() const;
  bool operator==(const Exam&) const = default;
};

struct GradeEntry {
  std::int64_t examId = 0;
  std::int64_t studentId = 0;
  domain::GradeState state = domain::GradeState::graded;
  std::optional<int> grade{};
  int tendency = 0;  // -1 plus, 0 none, 1 minus
  std::optional<double> points{};

  static GradeEntry read(const Statement& row, int firstColumn = 0);
  static GradeEntry fromJson(const Json& json);
  Json toJson() const;
  bool operator==(const GradeEntry&) const = default;
};

struct TermGrade {
  std::int64_t studentId = 0;
  std::int64_t subjectId = 0;
  domain::Term term = domain::Term::midterm;
  int grade = 0;

  static TermGrade read(const Statement& row, int firstColumn = 0);
  static TermGrade fromJson(const Json& json);
  Json toJson() const;
  bool operator==(const TermGrade&) const = default;
};

struct DistributionPreset {
  std::int64_t id = 0;
  std::string name{};
  Bounds bounds{};
  bool isDefault = false;

  static DistributionPreset read(const Statement& row, int firstColumn = 0);
  static DistributionPreset fromJson(const Json& json);
  Json toJson() const;
  bool operator==(const DistributionPreset&) const = default;
};

struct Checkpoint {
  std::int64_t id = 0;
  std::int64_t classId = 0;
  std::string className{};
  int startYear = 0;
  domain::DateTime createdAt{};
  domain::CheckpointKind kind = domain::CheckpointKind::manual;
  std::optional<std::string> label{};
  // The stored snapshot (class_snapshot.h): compressed bytes, or the JSON text of older
  // checkpoints.
  Bytes payload{};

  static Checkpoint read(const Statement& row, int firstColumn = 0);
  static Checkpoint fromJson(const Json& json);
  Json toJson() const;
  bool operator==(const Checkpoint&) const = default;
};

// One lesson of a subject: a single or a double lesson on a day. Two lessons may share a day.
struct Lesson {
  std::int64_t id = 0;
  std::int64_t subjectId = 0;
  domain::DateTime date{};
  int hours = 1;
  domain::DateTime createdAt{};

  static Lesson read(const Statement& row, int firstColumn = 0);
  static Lesson fromJson(const Json& json);
  Json toJson() const;
  bool operator==(const Lesson&) const = default;
};

// One student's part in one lesson. A student without a row was present, without a mark.
struct LessonEntry {
  std::int64_t lessonId = 0;
  std::int64_t studentId = 0;
  domain::Attendance attendance = domain::Attendance::present;
  bool excused = false;
  std::optional<int> minutesLate{};  // 1 to 240 when late
  std::optional<domain::LessonMark> mark{};
  bool homeworkMissing = false;
  std::string note{};

  static LessonEntry read(const Statement& row, int firstColumn = 0);
  static LessonEntry fromJson(const Json& json);
  Json toJson() const;
  bool operator==(const LessonEntry&) const = default;
};

// ---- Partial rows --------------------------------------------------------------------

// One column of a partial row: absent (the default) or given. For a nullable column T is
// itself optional, so `.picture = std::nullopt` gives NULL while leaving it out keeps the
// column absent (its default on insert, unchanged on update).
template <class T>
class Field {
 public:
  Field() = default;
  template <class U>
    requires(!std::same_as<std::remove_cvref_t<U>, Field> && std::constructible_from<T, U &&>)
  Field(U&& value) : value_(T(std::forward<U>(value))) {}  // NOLINT: implicit on purpose

  bool given() const { return value_.has_value(); }
  const T& operator*() const { return *value_; }
  const T* operator->() const { return &*value_; }

 private:
  std::optional<T> value_{};
};

struct SchoolClassPatch {
  using Row = SchoolClass;
  Field<std::int64_t> id{};
  Field<std::string> name{};
  Field<int> startYear{};
  Field<domain::DateTime> secondHalfStart{};
  Field<domain::DateTime> createdAt{};
};

struct StudentPatch {
  using Row = Student;
  Field<std::int64_t> id{};
  Field<std::int64_t> classId{};
  Field<std::string> firstName{};
  Field<std::string> lastName{};
  Field<std::optional<std::string>> picture{};
  Field<std::string> avatarSeed{};
  Field<bool> active{};
  Field<std::optional<domain::DateTime>> deactivatedAt{};
};

struct SubjectPatch {
  using Row = Subject;
  Field<std::int64_t> id{};
  Field<std::int64_t> classId{};
  Field<std::string> name{};
  Field<int> position{};
  Field<std::optional<Bounds>> markScale{};
};

struct TrackPatch {
  using Row = Track;
  Field<std::int64_t> id{};
  Field<std::int64_t> subjectId{};
  Field<std::string> name{};
  Field<double> weight{};
  Field<int> position{};
};

struct ExamPatch {
  using Row = Exam;
  Field<std::int64_t> id{};
  Field<std::int64_t> trackId{};
  Field<std::string> name{};
  Field<domain::DateTime> date{};
  Field<domain::GradingMode> mode{};
  Field<std::optional<double>> totalPoints{};
  Field<std::optional<Bounds>> bounds{};
  Field<domain::DateTime> createdAt{};
};

struct GradeEntryPatch {
  using Row = GradeEntry;
  Field<std::int64_t> examId{};
  Field<std::int64_t> studentId{};
  Field<domain::GradeState> state{};
  Field<std::optional<int>> grade{};
  Field<int> tendency{};
  Field<std::optional<double>> points{};
};

struct TermGradePatch {
  using Row = TermGrade;
  Field<std::int64_t> studentId{};
  Field<std::int64_t> subjectId{};
  Field<domain::Term> term{};
  Field<int> grade{};
};

struct DistributionPresetPatch {
  using Row = DistributionPreset;
  Field<std::int64_t> id{};
  Field<std::string> name{};
  Field<Bounds> bounds{};
  Field<bool> isDefault{};
};

struct CheckpointPatch {
  using Row = Checkpoint;
  Field<std::int64_t> id{};
  Field<std::int64_t> classId{};
  Field<std::string> className{};
  Field<int> startYear{};
  Field<domain::DateTime> createdAt{};
  Field<domain::CheckpointKind> kind{};
  Field<std::optional<std::string>> label{};
  Field<Bytes> payload{};
};

struct LessonPatch {
  using Row = Lesson;
  Field<std::int64_t> id{};
  Field<std::int64_t> subjectId{};
  Field<domain::DateTime> date{};
  Field<int> hours{};
  Field<domain::DateTime> createdAt{};
};

struct LessonEntryPatch {
  using Row = LessonEntry;
  Field<std::int64_t> lessonId{};
  Field<std::int64_t> studentId{};
  Field<domain::Attendance> attendance{};
  Field<bool> excused{};
  Field<std::optional<int>> minutesLate{};
  Field<std::optional<domain::LessonMark>> mark{};
  Field<bool> homeworkMissing{};
  Field<std::string> note{};
};

// A given column of a partial row in its stored form.
struct ColumnValue {
  std::string_view column{};
  SqlValue value;
};

// The given columns in column order, for an insert: throws std::invalid_argument naming the
// first missing required field ("Missing required field firstName for students").
std::vector<ColumnValue> insertColumns(const SchoolClassPatch& patch);
std::vector<ColumnValue> insertColumns(const StudentPatch& patch);
std::vector<ColumnValue> insertColumns(const SubjectPatch& patch);
std::vector<ColumnValue> insertColumns(const TrackPatch& patch);
std::vector<ColumnValue> insertColumns(const ExamPatch& patch);
std::vector<ColumnValue> insertColumns(const GradeEntryPatch& patch);
std::vector<ColumnValue> insertColumns(const TermGradePatch& patch);
std::vector<ColumnValue> insertColumns(const DistributionPresetPatch& patch);
std::vector<ColumnValue> insertColumns(const CheckpointPatch& patch);
std::vector<ColumnValue> insertColumns(const LessonPatch& patch);
std::vector<ColumnValue> insertColumns(const LessonEntryPatch& patch);

// The given columns in column order, for an update (no column is required).
std::vector<ColumnValue> updateColumns(const SchoolClassPatch& patch);
std::vector<ColumnValue> updateColumns(const StudentPatch& patch);
std::vector<ColumnValue> updateColumns(const SubjectPatch& patch);
std::vector<ColumnValue> updateColumns(const TrackPatch& patch);
std::vector<ColumnValue> updateColumns(const ExamPatch& patch);
std::vector<ColumnValue> updateColumns(const GradeEntryPatch& patch);
std::vector<ColumnValue> updateColumns(const TermGradePatch& patch);
std::vector<ColumnValue> updateColumns(const DistributionPresetPatch& patch);
std::vector<ColumnValue> updateColumns(const CheckpointPatch& patch);
std::vector<ColumnValue> updateColumns(const LessonPatch& patch);
std::vector<ColumnValue> updateColumns(const LessonEntryPatch& patch);

// ---- Table descriptions --------------------------------------------------------------

// How a column's values are stored, which decides the storage classes a file of ours holds
// in it (the checks of a file from outside compare them).
enum class StoredKind {
  integer,   // integers, booleans
  real,      // reals
  text,      // texts, enumeration names, grading-key bounds
  bytes,     // texts or blobs (checkpoint payloads)
  dateTime,  // integer epoch seconds within the years 1 to 9999
};

struct ColumnSchema {
  std::string_view name;         // "second_half_start"
  std::string_view field;        // "secondHalfStart"
  std::string_view declaration;  // "INTEGER NOT NULL"
  bool required;                 // NOT NULL without a default: must be given on insert
  StoredKind kind = StoredKind::text;
};

struct TableSchema {
  std::string_view name{};
  std::vector<ColumnSchema> columns{};
  std::string_view keyClause;  // PRIMARY KEY (…) of a composite key, else empty

  // "\"id\", \"name\", …" in column order; with an alias: "c.\"id\", c.\"name\", …".
  std::string selectList(std::string_view alias = {}) const;
  // CREATE TABLE IF NOT EXISTS with the declarations in column order.
  std::string createStatement() const;
};

template <class Row>
const TableSchema& tableSchema();
template <>
const TableSchema& tableSchema<SchoolClass>();
template <>
const TableSchema& tableSchema<Student>();
template <>
const TableSchema& tableSchema<Subject>();
template <>
const TableSchema& tableSchema<Track>();
template <>
const TableSchema& tableSchema<Exam>();
template <>
const TableSchema& tableSchema<GradeEntry>();
template <>
const TableSchema& tableSchema<TermGrade>();
template <>
const TableSchema& tableSchema<DistributionPreset>();
template <>
const TableSchema& tableSchema<Checkpoint>();
template <>
const TableSchema& tableSchema<Lesson>();
template <>
const TableSchema& tableSchema<LessonEntry>();

// All eleven, in the order of creation.
const std::vector<const TableSchema*>& allTableSchemas();

// ---- Converters ----------------------------------------------------------------------

// Grading-key bounds <-> their stored text, e.g. [0.92,0.81,0.67,0.5,0.3]: no spaces,
// every number in shortest round-trip form with at least one decimal place (1 → 1.0).
struct BoundsConverter {
  // Throws std::invalid_argument for a value that is not finite.
  static std::string toText(const Bounds& bounds);
  // Accepts any JSON array of numbers; anything else throws std::runtime_error.
  static Bounds fromText(std::string_view text);
  static Bounds fromJson(const Json& json);
};

// Six characters of 0-9a-z, each uniformly from a cryptographically secure source.
std::string newAvatarSeed();

// A date-time from its JSON form: integer milliseconds since the epoch, or an ISO 8601
// text (without an offset it is local time). Throws std::runtime_error otherwise.
domain::DateTime dateTimeFromJson(const Json& json);

}  // namespace vidaroradi::data
