/*
 * Describes each stored row type once, as a tuple of Col entries in Columns<Row>, and derives all
 * per-row code from that description. Each Col ties a column's schema to a member pointer into the
 * row and a member pointer into the partial row (patch). Value<T> supplies, for each field type,
 * reading from a statement, the bound SQL value, the JSON tree form, direct JSON text, and a
 * strict reader for that text. Generic templates walk the tuple with std::apply, and a macro turns
 * them into the public functions of every row type. The order of the tuple is the column order
 * everywhere: SELECT lists, ?N parameters, JSON output and the compact reader. At the end are the
 * schema text builders, the Bounds converters, avatar seeds and date-time parsing from JSON.
 */
#include "data/database/tables.h"

#include <glib.h>
#include <sys/random.h>

#include <cerrno>
#include <cmath>
#include <stdexcept>
#include <system_error>
#include <tuple>

#include "data/database/json_text.h"
#include "data/database/row_json.h"
#include "data/database/row_sql.h"

namespace vidaroradi::data {

namespace {

using domain::DateTime;

// The message names the place as "table"."column", followed by what was wrong with the value.
[[noreturn]] void badValue(std::string_view table, std::string_view column,
                           const std::string& what) {
  throw std::runtime_error("Invalid value in \"" + std::string(table) + "\".\"" +
                           std::string(column) + "\": " + what);
}

[[noreturn]] void badJson(std::string_view field, const std::string& what) {
  throw std::runtime_error("Invalid JSON value for " + std::string(field) + ": " + what);
}

// IsOptional decides two things: whether a NULL column may be read into the field, and whether a
// missing JSON key is allowed.
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Any enum with a domain::EnumNames specialization is stored and sent as its name text through the
// Value specialization below.
template <class E>
concept StoredEnum = requires { domain::EnumNames<E>::names; };

// The stored and JSON forms of one field type. `table`/`column` only name the place in
// error messages.
template <class T>
struct Value;

// bool is left out so that it takes its own specialization, which keeps true and false apart from
// integers in JSON.
template <std::integral I>
  requires(!std::same_as<I, bool>)
struct Value<I> {
  static I read(const Statement& row, int column, std::string_view, std::string_view) {
    return static_cast<I>(row.getInt64(column));
  }
  static SqlValue toSql(I value) { return static_cast<std::int64_t>(value); }
  static Json toJson(I value) { return value; }
  static void appendJson(std::string& out, I value) {
    json_text::appendNumber(out, static_cast<std::int64_t>(value));
  }
  static bool readCompact(std::string_view& in, I& value) {
    std::int64_t whole = 0;
    if (!json_text::readInteger(in, whole)) return false;
    value = static_cast<I>(whole);  // as fromJson converts
    return true;
  }
  static I fromJson(const Json& json, std::string_view field) {
    // A JSON float is accepted when it is finite and whole: 3.0 reads as 3, while 3.5, NaN or an
    // infinity lead to badJson.
    if (json.is_number_integer()) return static_cast<I>(json.get<std::int64_t>());
    if (json.is_number_float()) {
      double d = json.get<double>();
      if (std::isfinite(d) && d == std::floor(d)) return static_cast<I>(d);
    }
    badJson(field, "expected an integer, got " + json.dump());
  }
};

template <>
struct Value<double> {
  static double read(const Statement& row, int column, std::string_view, std::string_view) {
    return row.getDouble(column);
  }
  static SqlValue toSql(double value) { return value; }
  static Json toJson(double value) { return value; }
  static void appendJson(std::string& out, double value) { json_text::appendNumber(out, value); }
  static bool readCompact(std::string_view& in, double& value) {
    return json_text::readNumber(in, value);
  }
  static double fromJson(const Json& json, std::string_view field) {
    // Both JSON integers and floats are accepted, so 2 reads as 2.0.
    if (!json.is_number()) badJson(field, "expected a number, got " + json.dump());
    return json.get<double>();
  }
};

template <>
struct Value<bool> {
  static bool read(const Statement& row, int column, std::string_view, std::string_view) {
    // Any nonzero integer reads as true, while toSql writes only 0 or 1.
    return row.getInt64(column) != 0;
  }
  static SqlValue toSql(bool value) { return std::int64_t{value ? 1 : 0}; }
  static Json toJson(bool value) { return value; }
  static void appendJson(std::string& out, bool value) { json_text::appendBool(out, value); }
  // When neither literal follows, the input stays unread, value is false and the call fails.
  static bool readCompact(std::string_view& in, bool& value) {
    if (json_text::readLiteral(in, "true")) {
      value = true;
      return true;
    }
    value = false;
    return json_text::readLiteral(in, "false");
  }
  static bool fromJson(const Json& json, std::string_view field) {
    if (!json.is_boolean()) badJson(field, "expected true or false, got " + json.dump());
    return json.get<bool>();
  }
};

template <>
struct Value<std::string> {
  static std::string read(const Statement& row, int column, std::string_view,
                          std::string_view) {
    return row.getText(column);
  }
  static SqlValue toSql(const std::string& value) { return value; }
  static Json toJson(const std::string& value) { return value; }
  static void appendJson(std::string& out, const std::string& value) {
    json_text::appendString(out, value);
  }
  static bool readCompact(std::string_view& in, std::string& value) {
    return json_text::readString(in, value);
  }
  static std::string fromJson(const Json& json, std::string_view field) {
    if (!json.is_string()) badJson(field, "expected a text, got " + json.dump());
    return json.get<std::string>();
  }
};

// Stored as a BLOB; the JSON form is a text, so only text bytes have one.
template <>
struct Value<Bytes> {
  static Bytes read(const Statement& row, int column, std::string_view, std::string_view) {
    return row.getBytes(column);
  }
  static SqlValue toSql(const Bytes& value) { return value; }
  static Json toJson(const Bytes& value) { return value.data; }
  static void appendJson(std::string& out, const Bytes& value) {
    json_text::appendString(out, value.data);
  }
  static bool readCompact(std::string_view& in, Bytes& value) {
    return json_text::readString(in, value.data);
  }
  static Bytes fromJson(const Json& json, std::string_view field) {
    if (!json.is_string()) badJson(field, "expected a text, got " + json.dump());
    // The string converts to Bytes through its implicit constructor.
    return json.get<std::string>();
  }
};

template <>
struct Value<DateTime> {
  // The database keeps whole seconds, while JSON carries milliseconds. A value of 1.5 s goes to
  // JSON as 1500 but to the database as 1 s.
  static DateTime read(const Statement& row, int column, std::string_view, std::string_view) {
    return DateTime::fromSeconds(row.getInt64(column));
  }
  // Whole seconds: the fraction is cut towards minus infinity.
  static SqlValue toSql(DateTime value) { return value.seconds(); }
  static Json toJson(DateTime value) { return value.milliseconds(); }
  static void appendJson(std::string& out, DateTime value) {
    json_text::appendNumber(out, std::int64_t{value.milliseconds()});
  }
  // Integer milliseconds only; ISO texts are left to fromJson.
  static bool readCompact(std::string_view& in, DateTime& value) {
    std::int64_t milliseconds = 0;
    if (!json_text::readInteger(in, milliseconds)) return false;
    value = DateTime::fromMilliseconds(milliseconds);
    return true;
  }
  static DateTime fromJson(const Json& json, std::string_view field) {
    try {
      return dateTimeFromJson(json);
    } catch (const std::runtime_error& e) {
      // A runtime_error from dateTimeFromJson is thrown again with the field's name added.
      badJson(field, e.what());
    }
  }
};

template <StoredEnum E>
struct Value<E> {
  static E read(const Statement& row, int column, std::string_view table,
                std::string_view name) {
    // An unknown name in the file is an error that names the table and column. The compact reader
    // below instead just fails on an unknown name.
    std::string text = row.getText(column);
    auto value = domain::enumFromName<E>(text);
    if (!value) {
      badValue(table, name,
               "unknown " + std::string(domain::EnumNames<E>::type) + " name '" + text + "'");
    }
    return *value;
  }
  static SqlValue toSql(E value) { return std::string(domain::enumName(value)); }
  static Json toJson(E value) { return std::string(domain::enumName(value)); }
  static void appendJson(std::string& out, E value) {
    json_text::appendString(out, domain::enumName(value));
  }
  static bool readCompact(std::string_view& in, E& value) {
    std::string name;
    if (!json_text::readString(in, name)) return false;
    auto found = domain::enumFromName<E>(name);
    if (!found) return false;
    value = *found;
    return true;
  }
  static E fromJson(const Json& json, std::string_view field) {
    if (json.is_string()) {
      if (auto value = domain::enumFromName<E>(json.get<std::string>())) return *value;
    }
    badJson(field, "expected a " + std::string(domain::EnumNames<E>::type) + " name, got " +
                       json.dump());
  }
};

template <>
struct Value<Bounds> {
  static Bounds read(const Statement& row, int column, std::string_view table,
                     std::string_view name) {
    // A SqliteError, such as the NULL mismatch raised by getText, is passed on as it is. Any other
    // failure to parse the stored text is reworded with the table and column.
    try {
      return BoundsConverter::fromText(row.getText(column));
    } catch (const SqliteError&) {
      throw;
    } catch (const std::exception& e) {
      badValue(table, name, e.what());
    }
  }
  static SqlValue toSql(const Bounds& value) { return BoundsConverter::toText(value); }
  static Json toJson(const Bounds& value) { return Json(value); }
  static void appendJson(std::string& out, const Bounds& value) {
    out += '[';
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (i > 0) out += ',';
      json_text::appendNumber(out, value[i]);
    }
    out += ']';
  }
  // Only the exact form appendJson writes is accepted: "[]" or "[1,2]" without spaces. "[1,]"
  // fails, because a number must follow each comma.
  static bool readCompact(std::string_view& in, Bounds& value) {
    if (!json_text::readLiteral(in, "[")) return false;
    value.clear();
    if (json_text::readLiteral(in, "]")) return true;
    while (true) {
      double bound = 0;
      if (!json_text::readNumber(in, bound)) return false;
      value.push_back(bound);
      if (json_text::readLiteral(in, "]")) return true;
      if (!json_text::readLiteral(in, ",")) return false;
    }
  }
  static Bounds fromJson(const Json& json, std::string_view field) {
    try {
      return BoundsConverter::fromJson(json);
    } catch (const std::exception& e) {
      badJson(field, e.what());
    }
  }
};

template <class U>
struct Value<std::optional<U>> {
  static std::optional<U> read(const Statement& row, int column, std::string_view table,
                               std::string_view name) {
    // NULL becomes nullopt before the inner reader runs, so the inner reader's NULL check never
    // fires for an optional column.
    if (row.isNull(column)) return std::nullopt;
    return Value<U>::read(row, column, table, name);
  }
  static SqlValue toSql(const std::optional<U>& value) {
    if (!value) return nullptr;
    return Value<U>::toSql(*value);
  }
  static Json toJson(const std::optional<U>& value) {
    return value ? Value<U>::toJson(*value) : Json(nullptr);
  }
  static void appendJson(std::string& out, const std::optional<U>& value) {
    if (value) {
      Value<U>::appendJson(out, *value);
    } else {
      json_text::appendNull(out);
    }
  }
  static bool readCompact(std::string_view& in, std::optional<U>& value) {
    // The null literal is tried first; otherwise the inner value is parsed into a
    // default-constructed U, and value is only set when that parse succeeds.
    if (json_text::readLiteral(in, "null")) {
      value = std::nullopt;
      return true;
    }
    U inner{};
    if (!Value<U>::readCompact(in, inner)) return false;
    value = std::move(inner);
    return true;
  }
  static std::optional<U> fromJson(const Json& json, std::string_view field) {
    if (json.is_null()) return std::nullopt;
    return Value<U>::fromJson(json, field);
  }
};

// One column: where it lives in the row type and in the partial row.
template <class Row, class Patch, class T>
struct Col {
  ColumnSchema schema;
  T Row::*row;
  Field<T> Patch::*patch;
};

// Picks the storage class that the stored-value checks expect. An optional is unwrapped; bool is
// integral and so counts as integer; enums, Bounds and std::string all fall through to text.
template <class T>
constexpr StoredKind storedKind() {
  if constexpr (IsOptional<T>::value) {
    return storedKind<typename T::value_type>();
  } else if constexpr (std::same_as<T, DateTime>) {
    return StoredKind::dateTime;
  } else if constexpr (std::same_as<T, double>) {
    return StoredKind::real;
  } else if constexpr (std::same_as<T, Bytes>) {
    return StoredKind::bytes;
  } else if constexpr (std::integral<T>) {
    return StoredKind::integer;
  } else {
    return StoredKind::text;
  }
}

// `required` marks the fields an insert must give. Columns with a default, or that may be NULL,
// pass false.
template <class Row, class Patch, class T>
constexpr Col<Row, Patch, T> col(std::string_view name, std::string_view field,
                                 std::string_view declaration, bool required, T Row::*row,
                                 Field<T> Patch::*patch) {
  return {{name, field, declaration, required, storedKind<T>()}, row, patch};
}

template <class Row>
struct Columns;

// AUTOINCREMENT makes the engine keep sqlite_sequence, which the schema checks expect in every
// file with tables.
constexpr std::string_view kId = "INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT";
// Defaults to the Unix time of the insert in whole seconds, the same unit that Value<DateTime>
// stores.
constexpr std::string_view kNow =
    "INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER))";

template <>
struct Columns<SchoolClass> {
  using R = SchoolClass;
  using P = SchoolClassPatch;
  static constexpr std::string_view table = tables::schoolClasses;
  // An empty key means the table has no composite-key clause, and so no automatic index.
  static constexpr std::string_view key = "";
  static constexpr auto all = std::make_tuple(
      col("id", "id", kId, false, &R::id, &P::id),
      col("name", "name", "TEXT NOT NULL", true, &R::name, &P::name),
      col("start_year", "startYear", "INTEGER NOT NULL", true, &R::startYear, &P::startYear),
      col("second_half_start", "secondHalfStart", "INTEGER NOT NULL", true,
          &R::secondHalfStart, &P::secondHalfStart),
      col("created_at", "createdAt", kNow, false, &R::createdAt, &P::createdAt));
};

template <>
struct Columns<Student> {
  using R = Student;
  using P = StudentPatch;
  static constexpr std::string_view table = tables::students;
  static constexpr std::string_view key = "";
  static constexpr auto all = std::make_tuple(
      col("id", "id", kId, false, &R::id, &P::id),
      col("class_id", "classId",
          "INTEGER NOT NULL REFERENCES \"school_classes\" (\"id\") ON DELETE CASCADE", true,
          &R::classId, &P::classId),
      col("first_name", "firstName", "TEXT NOT NULL", true, &R::firstName, &P::firstName),
      col("last_name", "lastName", "TEXT NOT NULL", true, &R::lastName, &P::lastName),
      col("picture", "picture", "TEXT NULL", false, &R::picture, &P::picture),
      col("avatar_seed", "avatarSeed", "TEXT NOT NULL DEFAULT ''", false, &R::avatarSeed,
          &P::avatarSeed),
      col("active", "active", "INTEGER NOT NULL DEFAULT 1 CHECK (\"active\" IN (0, 1))", false,
          &R::active, &P::active),
      col("deactivated_at", "deactivatedAt", "INTEGER NULL", false, &R::deactivatedAt,
          &P::deactivatedAt));
};

template <>
struct Columns<Subject> {
  using R = Subject;
  using P = SubjectPatch;
  static constexpr std::string_view table = tables::subjects;
  static constexpr std::string_view key = "";
  static constexpr auto all = std::make_tuple(
      col("id", "id", kId, false, &R::id, &P::id),
      col("class_id", "classId",
          "INTEGER NOT NULL REFERENCES \"school_classes\" (\"id\") ON DELETE CASCADE", true,
          &R::classId, &P::classId),
      col("name", "name", "TEXT NOT NULL", true, &R::name, &P::name),
      col("position", "position", "INTEGER NOT NULL DEFAULT 0", false, &R::position,
          &P::position),
      col("mark_scale", "markScale", "TEXT NULL", false, &R::markScale, &P::markScale));
};

template <>
struct Columns<Track> {
  using R = Track;
  using P = TrackPatch;
  static constexpr std::string_view table = tables::tracks;
  static constexpr std::string_view key = "";
  static constexpr auto all = std::make_tuple(
      col("id", "id", kId, false, &R::id, &P::id),
      col("subject_id", "subjectId",
          "INTEGER NOT NULL REFERENCES \"subjects\" (\"id\") ON DELETE CASCADE", true,
          &R::subjectId, &P::subjectId),
      col("name", "name", "TEXT NOT NULL", true, &R::name, &P::name),
      col("weight", "weight", "REAL NOT NULL DEFAULT 1.0", false, &R::weight, &P::weight),
      col("position", "position", "INTEGER NOT NULL DEFAULT 0", false, &R::position,
          &P::position));
};

template <>
struct Columns<Exam> {
  using R = Exam;
  using P = ExamPatch;
  static constexpr std::string_view table = tables::exams;
  static constexpr std::string_view key = "";
  static constexpr auto all = std::make_tuple(
      col("id", "id", kId, false, &R::id, &P::id),
      col("track_id", "trackId",
          "INTEGER NOT NULL REFERENCES \"tracks\" (\"id\") ON DELETE CASCADE", true,
          &R::trackId, &P::trackId),
      col("name", "name", "TEXT NOT NULL", true, &R::name, &P::name),
      col("date", "date", "INTEGER NOT NULL", true, &R::date, &P::date),
      col("mode", "mode", "TEXT NOT NULL DEFAULT 'direct'", false, &R::mode, &P::mode),
      col("total_points", "totalPoints", "REAL NULL", false, &R::totalPoints,
          &P::totalPoints),
      col("bounds", "bounds", "TEXT NULL", false, &R::bounds, &P::bounds),
      col("created_at", "createdAt", kNow, false, &R::createdAt, &P::createdAt));
};

template <>
struct Columns<GradeEntry> {
  using R = GradeEntry;
  using P = GradeEntryPatch;
  static constexpr std::string_view table = tables::gradeEntries;
  // A composite primary key gives the table an automatic index of the engine, which the schema
  // checks expect without text.
  static constexpr std::string_view key = "PRIMARY KEY (\"exam_id\", \"student_id\")";
  static constexpr auto all = std::make_tuple(
      col("exam_id", "examId",
          "INTEGER NOT NULL REFERENCES \"exams\" (\"id\") ON DELETE CASCADE", true, &R::examId,
          &P::examId),
      col("student_id", "studentId",
          "INTEGER NOT NULL REFERENCES \"students\" (\"id\") ON DELETE CASCADE", true,
          &R::studentId, &P::studentId),
      col("state", "state", "TEXT NOT NULL", true, &R::state, &P::state),
      col("grade", "grade", "INTEGER NULL", false, &R::grade, &P::grade),
      col("tendency", "tendency", "INTEGER NOT NULL DEFAULT 0", false, &R::tendency,
          &P::tendency),
      col("points", "points", "REAL NULL", false, &R::points, &P::points));
};

template <>
struct Columns<TermGrade> {
  using R = TermGrade;
  using P = TermGradePatch;
  static constexpr std::string_view table = tables::termGrades;
  static constexpr std::string_view key =
      "PRIMARY KEY (\"student_id\", \"subject_id\", \"term\")";
  static constexpr auto all = std::make_tuple(
      col("student_id", "studentId",
          "INTEGER NOT NULL REFERENCES \"students\" (\"id\") ON DELETE CASCADE", true,
          &R::studentId, &P::studentId),
      col("subject_id", "subjectId",
          "INTEGER NOT NULL REFERENCES \"subjects\" (\"id\") ON DELETE CASCADE", true,
          &R::subjectId, &P::subjectId),
      col("term", "term", "TEXT NOT NULL", true, &R::term, &P::term),
      col("grade", "grade", "INTEGER NOT NULL", true, &R::grade, &P::grade));
};

template <>
struct Columns<DistributionPreset> {
  using R = DistributionPreset;
  using P = DistributionPresetPatch;
  static constexpr std::string_view table = tables::distributionPresets;
  static constexpr std::string_view key = "";
  static constexpr auto all = std::make_tuple(
      col("id", "id", kId, false, &R::id, &P::id),
      col("name", "name", "TEXT NOT NULL", true, &R::name, &P::name),
      col("bounds", "bounds", "TEXT NOT NULL", true, &R::bounds, &P::bounds),
      col("is_default", "isDefault",
          "INTEGER NOT NULL DEFAULT 0 CHECK (\"is_default\" IN (0, 1))", false, &R::isDefault,
          &P::isDefault));
};

template <>
struct Columns<Checkpoint> {
  using R = Checkpoint;
  using P = CheckpointPatch;
  static constexpr std::string_view table = tables::checkpoints;
  static constexpr std::string_view key = "";
  static constexpr auto all = std::make_tuple(
      col("id", "id", kId, false, &R::id, &P::id),
      col("class_id", "classId", "INTEGER NOT NULL", true, &R::classId, &P::classId),
      col("class_name", "className", "TEXT NOT NULL", true, &R::className, &P::className),
      col("start_year", "startYear", "INTEGER NOT NULL", true, &R::startYear, &P::startYear),
      col("created_at", "createdAt", "INTEGER NOT NULL", true, &R::createdAt, &P::createdAt),
      col("kind", "kind", "TEXT NOT NULL", true, &R::kind, &P::kind),
      col("label", "label", "TEXT NULL", false, &R::label, &P::label),
      col("payload", "payload", "TEXT NOT NULL", true, &R::payload, &P::payload));
};

template <>
struct Columns<Lesson> {
  using R = Lesson;
  using P = LessonPatch;
  static constexpr std::string_view table = tables::lessons;
  static constexpr std::string_view key = "";
  static constexpr auto all = std::make_tuple(
      col("id", "id", kId, false, &R::id, &P::id),
      col("subject_id", "subjectId",
          "INTEGER NOT NULL REFERENCES \"subjects\" (\"id\") ON DELETE CASCADE", true,
          &R::subjectId, &P::subjectId),
      col("date", "date", "INTEGER NOT NULL", true, &R::date, &P::date),
      col("hours", "hours", "INTEGER NOT NULL DEFAULT 1 CHECK (\"hours\" IN (1, 2))", false,
          &R::hours, &P::hours),
      col("created_at", "createdAt", kNow, false, &R::createdAt, &P::createdAt));
};

template <>
struct Columns<LessonEntry> {
  using R = LessonEntry;
  using P = LessonEntryPatch;
  static constexpr std::string_view table = tables::lessonEntries;
  static constexpr std::string_view key = "PRIMARY KEY (\"lesson_id\", \"student_id\")";
  static constexpr auto all = std::make_tuple(
      col("lesson_id", "lessonId",
          "INTEGER NOT NULL REFERENCES \"lessons\" (\"id\") ON DELETE CASCADE", true,
          &R::lessonId, &P::lessonId),
      col("student_id", "studentId",
          "INTEGER NOT NULL REFERENCES \"students\" (\"id\") ON DELETE CASCADE", true,
          &R::studentId, &P::studentId),
      col("attendance", "attendance",
          "TEXT NOT NULL DEFAULT 'present' CHECK (\"attendance\" IN ('present', 'missing', "
          "'late'))",
          false, &R::attendance, &P::attendance),
      col("excused", "excused", "INTEGER NOT NULL DEFAULT 0 CHECK (\"excused\" IN (0, 1))",
          false, &R::excused, &P::excused),
      col("minutes_late", "minutesLate",
          "INTEGER NULL CHECK (\"minutes_late\" BETWEEN 1 AND 240)", false, &R::minutesLate,
          &P::minutesLate),
      col("mark", "mark",
          "TEXT NULL CHECK (\"mark\" IN ('plusPlus', 'plus', 'neutral', 'minus', "
          "'minusMinus'))",
          false, &R::mark, &P::mark),
      col("homework_missing", "homeworkMissing",
          "INTEGER NOT NULL DEFAULT 0 CHECK (\"homework_missing\" IN (0, 1))", false,
          &R::homeworkMissing, &P::homeworkMissing),
      col("note", "note", "TEXT NOT NULL DEFAULT '' CHECK (length(\"note\") <= 500)", false,
          &R::note, &P::note));
};

template <class Row>
TableSchema makeSchema() {
  // The columns are copied in tuple order, so the schema's order matches the order that readRow
  // and rowBind use.
  TableSchema schema{Columns<Row>::table, {}, Columns<Row>::key};
  std::apply([&](const auto&... c) { (schema.columns.push_back(c.schema), ...); },
             Columns<Row>::all);
  return schema;
}

// Reads the fields from consecutive result columns starting at firstColumn. This lets one joined
// SELECT hold several row types side by side: with a 5-column type first, the next type is read
// from firstColumn 5.
template <class Row>
Row readRow(const Statement& statement, int firstColumn) {
  Row row;
  int index = firstColumn;
  std::apply(
      [&](const auto&... c) {
        auto readOne = [&](const auto& column) {
          using T = std::remove_cvref_t<decltype(row.*(column.row))>;
          if constexpr (!IsOptional<T>::value) {
            // A NULL in a field that is not optional is raised here as SQLITE_MISMATCH naming
            // "table"."column", which is a clearer message than the getter's.
            if (statement.isNull(index)) {
              throw SqliteError(SQLITE_MISMATCH,
                                "NULL in NOT NULL column \"" +
                                    std::string(Columns<Row>::table) + "\".\"" +
                                    std::string(column.schema.name) + "\"");
            }
          }
          row.*(column.row) =
              Value<T>::read(statement, index, Columns<Row>::table, column.schema.name);
          ++index;
        };
        (readOne(c), ...);
      },
      Columns<Row>::all);
  return row;
}

// Each column becomes a key named after its camel-case field name rather than its column name.
template <class Row>
Json rowToJson(const Row& row) {
  Json json = Json::object();
  std::apply(
      [&](const auto&... c) {
        ((json[std::string(c.schema.field)] =
              Value<std::remove_cvref_t<decltype(row.*(c.row))>>::toJson(row.*(c.row))),
         ...);
      },
      Columns<Row>::all);
  return json;
}

// The text of rowToJson(row).dump(), written directly.
template <class Row>
void rowAppendJson(const Row& row, std::string& out) {
  // The first field is preceded by '{' and each later one by ','; the closing brace is added after
  // the last field.
  char separator = '{';
  std::apply(
      [&](const auto&... c) {
        auto appendOne = [&](const auto& column) {
          out += separator;
          separator = ',';
          out += '"';
          out += column.schema.field;  // field names are plain ASCII identifiers
          out += "\":";
          Value<std::remove_cvref_t<decltype(row.*(column.row))>>::appendJson(out,
                                                                              row.*(column.row));
        };
        (appendOne(c), ...);
      },
      Columns<Row>::all);
  out += '}';
}

// The text that rowAppendJson writes: every field in column order, nothing else.
template <class Row>
bool rowReadCompact(std::string_view& in, Row& row) {
  char separator = '{';
  bool ok = true;
  std::apply(
      [&](const auto&... c) {
        auto readOne = [&](const auto& column) {
          if (!ok) return;
          using T = std::remove_cvref_t<decltype(row.*(column.row))>;
          ok = !in.empty() && in.front() == separator;
          if (!ok) return;
          in.remove_prefix(1);
          separator = ',';
          ok = json_text::readLiteral(in, "\"") &&
               json_text::readLiteral(in, column.schema.field) &&
               json_text::readLiteral(in, "\":") && Value<T>::readCompact(in, row.*(column.row));
        };
        (readOne(c), ...);
      },
      Columns<Row>::all);
  return ok && json_text::readLiteral(in, "}");
}

template <class Row>
Row rowFromJson(const Json& json) {
  // Keys not belonging to the row are ignored, because only the columns' own field names are
  // looked up.
  if (!json.is_object()) {
    throw std::runtime_error("Invalid JSON for a " + std::string(Columns<Row>::table) +
                             " row: expected an object");
  }
  Row row;
  std::apply(
      [&](const auto&... c) {
        auto readOne = [&](const auto& column) {
          using T = std::remove_cvref_t<decltype(row.*(column.row))>;
          auto found = json.find(std::string(column.schema.field));
          if (found == json.end()) {
            // A missing key is allowed only for an optional field, which becomes nullopt; any
            // other missing key throws runtime_error.
            if constexpr (IsOptional<T>::value) {
              row.*(column.row) = std::nullopt;
              return;
            } else {
              throw std::runtime_error("Missing key " + std::string(column.schema.field) +
                                       " in a " + std::string(Columns<Row>::table) + " row");
            }
          }
          row.*(column.row) = Value<T>::fromJson(*found, column.schema.field);
        };
        (readOne(c), ...);
      },
      Columns<Row>::all);
  return row;
}

template <class Row>
void rowBind(Statement& statement, const Row& row) {
  // Binds every field to ?1, ?2, … in column order, the id included, so the statement must list
  // the columns in that order.
  int index = 0;
  std::apply(
      [&](const auto&... c) {
        ((statement.bind(++index,
                         Value<std::remove_cvref_t<decltype(row.*(c.row))>>::toSql(row.*(c.row)))),
         ...);
      },
      Columns<Row>::all);
}

// Collects the given fields of a patch as column and value pairs, in column order. For an insert,
// a required field that is not given throws invalid_argument; for example, a student patch without
// firstName fails. An update accepts any subset, the empty one included.
template <class Patch>
std::vector<ColumnValue> patchColumns(const Patch& patch, bool forInsert) {
  using Row = typename Patch::Row;
  std::vector<ColumnValue> values;
  std::apply(
      [&](const auto&... c) {
        auto addOne = [&](const auto& column) {
          const auto& field = patch.*(column.patch);
          if (field.given()) {
            using T = std::remove_cvref_t<decltype(*field)>;
            values.push_back({column.schema.name, Value<T>::toSql(*field)});
          } else if (forInsert && column.schema.required) {
            throw std::invalid_argument("Missing required field " +
                                        std::string(column.schema.field) + " for " +
                                        std::string(Columns<Row>::table));
          }
        };
        (addOne(c), ...);
      },
      Columns<Row>::all);
  return values;
}

// No escaping; it only receives the fixed table and column names from Columns.
std::string quoted(std::string_view identifier) {
  return "\"" + std::string(identifier) + "\"";
}

}  // namespace

// ---- Row types -----------------------------------------------------------------------

#define VIDARORADI_ROW_FUNCTIONS(Row, Patch)                                       \
  Row Row::read(const Statement& row, int firstColumn) {                           \
    return readRow<Row>(row, firstColumn);                                         \
  }                                                                                \
  Row Row::fromJson(const Json& json) { return rowFromJson<Row>(json); }           \
  Json Row::toJson() const { return rowToJson(*this); }                            \
  void appendJson(std::string& out, const Row& row) { rowAppendJson(row, out); }   \
  bool readCompactJson(std::string_view& in, Row& row) {                           \
    return rowReadCompact(in, row);                                                \
  }                                                                                \
  void bindRow(Statement& statement, const Row& row) { rowBind(statement, row); }  \
  std::vector<ColumnValue> insertColumns(const Patch& patch) {                     \
    return patchColumns(patch, true);                                              \
  }                                                                                \
  std::vector<ColumnValue> updateColumns(const Patch& patch) {                     \
    return patchColumns(patch, false);                                             \
  }                                                                                \
  template <>                                                                      \
  const TableSchema& tableSchema<Row>() {                                          \
    static const TableSchema schema = makeSchema<Row>();                           \
    return schema;                                                                 \
  }

// Each line defines every public per-row function for one row type. Each tableSchema is built
// once, on its first call, and kept in a function-local static.
VIDARORADI_ROW_FUNCTIONS(SchoolClass, SchoolClassPatch)
VIDARORADI_ROW_FUNCTIONS(Student, StudentPatch)
VIDARORADI_ROW_FUNCTIONS(Subject, SubjectPatch)
VIDARORADI_ROW_FUNCTIONS(Track, TrackPatch)
VIDARORADI_ROW_FUNCTIONS(Exam, ExamPatch)
VIDARORADI_ROW_FUNCTIONS(GradeEntry, GradeEntryPatch)
VIDARORADI_ROW_FUNCTIONS(TermGrade, TermGradePatch)
VIDARORADI_ROW_FUNCTIONS(DistributionPreset, DistributionPresetPatch)
VIDARORADI_ROW_FUNCTIONS(Checkpoint, CheckpointPatch)
VIDARORADI_ROW_FUNCTIONS(Lesson, LessonPatch)
VIDARORADI_ROW_FUNCTIONS(LessonEntry, LessonEntryPatch)

#undef VIDARORADI_ROW_FUNCTIONS

// ---- Table descriptions --------------------------------------------------------------

std::string TableSchema::selectList(std::string_view alias) const {
  // With alias "s" the list reads s."id", s."class_id", …, in the order readRow expects.
  std::string list;
  for (const auto& column : columns) {
    if (!list.empty()) list += ", ";
    if (!alias.empty()) list += std::string(alias) + ".";
    list += quoted(column.name);
  }
  return list;
}

// Always declares every current column in schema order, with IF NOT EXISTS so that running it
// again leaves an existing table alone.
std::string TableSchema::createStatement() const {
  std::string sql = "CREATE TABLE IF NOT EXISTS " + quoted(name) + " (";
  bool first = true;
  for (const auto& column : columns) {
    if (!first) sql += ", ";
    first = false;
    sql += quoted(column.name) + " " + std::string(column.declaration);
  }
  if (!keyClause.empty()) sql += ", " + std::string(keyClause);
  return sql + ")";
}

// Each table comes after every table that its REFERENCES clauses name.
const std::vector<const TableSchema*>& allTableSchemas() {
  static const std::vector<const TableSchema*> all{
      &tableSchema<SchoolClass>(), &tableSchema<Student>(),    &tableSchema<Subject>(),
      &tableSchema<Track>(),       &tableSchema<Exam>(),       &tableSchema<GradeEntry>(),
      &tableSchema<TermGrade>(),   &tableSchema<DistributionPreset>(),
      &tableSchema<Checkpoint>(),  &tableSchema<Lesson>(),     &tableSchema<LessonEntry>()};
  return all;
}

// ---- Converters ----------------------------------------------------------------------

std::string BoundsConverter::toText(const Bounds& bounds) {
  // NaN and the infinities are rejected before anything is written.
  for (double value : bounds) {
    // The JSON writer would turn these into null, which no reader accepts.
    if (!std::isfinite(value)) throw std::invalid_argument("Bounds must be finite numbers");
  }
  // The JSON writer prints doubles in shortest round-trip form, whole numbers with ".0",
  // independently of the process locale.
  return Json(bounds).dump();
}

Bounds BoundsConverter::fromText(std::string_view text) {
  // Parsing with exceptions turned off returns a discarded value instead of throwing, which is
  // turned into a runtime_error that quotes the text.
  Json json = Json::parse(text.begin(), text.end(), nullptr, false);
  if (json.is_discarded()) {
    throw std::runtime_error("Bounds are not valid JSON: " + std::string(text));
  }
  return fromJson(json);
}

// An empty array gives an empty Bounds. JSON integers are accepted and stored as doubles; anything
// that is not a number rejects the whole array.
Bounds BoundsConverter::fromJson(const Json& json) {
  if (!json.is_array()) throw std::runtime_error("Bounds are not a JSON array: " + json.dump());
  Bounds bounds;
  bounds.reserve(json.size());
  for (const auto& item : json) {
    if (!item.is_number()) {
      throw std::runtime_error("Bounds hold something else than numbers: " + json.dump());
    }
    bounds.push_back(item.get<double>());
  }
  return bounds;
}

// Builds a six-character seed from digits and lower-case letters. getrandom may return fewer bytes
// than asked for, or be interrupted, so the loop keeps asking until six characters are collected.
// Example: byte 200 maps to index 200 % 36 = 20, which is 'k', while the bytes 252 to 255 are
// skipped.
std::string newAvatarSeed() {
  static constexpr char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  // 252 = 7 × 36: bytes from 252 up are thrown away, so every character is equally likely.
  static constexpr unsigned kLimit = 252;
  std::string seed;
  while (seed.size() < 6) {
    unsigned char bytes[16];
    ssize_t got = getrandom(bytes, sizeof bytes, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "getrandom");
    }
    for (ssize_t i = 0; i < got && seed.size() < 6; ++i) {
      if (bytes[i] < kLimit) seed += kAlphabet[bytes[i] % 36];
    }
  }
  return seed;
}

domain::DateTime dateTimeFromJson(const Json& json) {
  // A JSON integer counts as milliseconds, so 1500 means 1.5 seconds after the epoch.
  if (json.is_number_integer()) return DateTime::fromMilliseconds(json.get<std::int64_t>());
  if (json.is_string()) {
    std::string text = json.get<std::string>();
    // A bare date means midnight local time.
    if (text.size() == 10) text += "T00:00:00";
    // The local zone applies only to texts without their own offset; a text with an offset keeps
    // it.
    GTimeZone* local = g_time_zone_new_local();
    GDateTime* parsed = g_date_time_new_from_iso8601(text.c_str(), local);
    g_time_zone_unref(local);
    if (parsed) {
      // Combines whole seconds and the microsecond part into one count of microseconds, the unit
      // the DateTime constructor takes here.
      std::int64_t micros =
          g_date_time_to_unix(parsed) * 1'000'000 + g_date_time_get_microsecond(parsed);
      g_date_time_unref(parsed);
      return DateTime{micros};
    }
    throw std::runtime_error("not an ISO 8601 date-time: " + json.dump());
  }
  throw std::runtime_error("expected integer milliseconds or an ISO 8601 text, got " +
                           json.dump());
}

}  // namespace vidaroradi::data
