/*
 * Records in which schema version each table, column and index appeared, and checks every row type
 * against the values the program itself writes. The three Since lookups scan schemaAdditions() in
 * order; columnSince falls back to the table's own version. Each valueProblem tests its columns in
 * a fixed order and returns the first failing column as `a value of "column"`. allTableRules pairs
 * each TableSchema with a closure that reads one row through Row::read and runs the matching
 * valueProblem. crossTableRules holds queries spanning tables, each applying from a given file
 * version.
 */
#include "data/database/schema_rules.h"

#include <glib.h>

#include <cmath>

#include "data/checkpoints/payload_compression.h"
#include "domain/averages.h"
#include "domain/distribution.h"
#include "domain/lesson_record.h"

namespace vidaroradi::data {

namespace {

using Kind = SchemaAddition::Kind;
using Problem = std::optional<std::string>;

// Both ends are inclusive: kFirstStoredSecond and kLastStoredSecond themselves pass.
bool validSecond(std::int64_t seconds) {
  return seconds >= kFirstStoredSecond && seconds <= kLastStoredSecond;
}
bool validTime(domain::DateTime time) { return validSecond(time.seconds()); }
// An absent time is valid; only a present one must lie in the stored range.
bool validTime(const std::optional<domain::DateTime>& time) { return !time || validTime(*time); }

bool validStartYear(int year) { return year >= kFirstStartYear && year <= kLastStartYear; }
bool validPosition(int position) { return position >= 0 && position <= kMaxPosition; }
// Ids start at 1, so a zero id, such as one never assigned, is rejected, and so is any negative
// id.
bool validId(std::int64_t id) { return id > 0; }

// A grading key as the dialogs accept one: five falling fractions in (0, 1]. The total is
// checked apart (a preset has none).
bool validBounds(const Bounds& bounds) { return !domain::Distribution::validate(bounds, 1.0); }

// The program makes six characters (an older file's student may have none yet); any short
// seed of those characters draws an avatar as well.
bool validSeed(const std::string& seed) {
  // Longer than 32 bytes fails. An empty seed passes because the loop never runs. "a3f9k2" passes;
  // "A3" fails on the capital letter.
  if (seed.size() > 32) return false;
  for (char c : seed) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) return false;
  }
  return true;
}

// For example, problem("name") yields the text `a value of "name"`, which is what the checks
// report.
Problem problem(std::string_view column) { return "a value of \"" + std::string(column) + "\""; }

template <class Row>
TableRules rulesFor() {
  // The closure captures nothing. The statement must hold the columns in the TableSchema's order,
  // because Row::read reads them by position.
  return {&tableSchema<Row>(), [](const Statement& row) -> Problem {
            // A value of a type the row cannot hold (an unknown enumeration name, bounds that
            // are no JSON array of numbers) fails the read itself.
            try {
              // Any exception thrown while reading becomes the problem text through e.what(), so a
              // value of the wrong type is reported rather than propagated.
              return valueProblem(Row::read(row));
            } catch (const std::exception& e) {
              return std::string(e.what());
            }
          }};
}

}  // namespace

const std::vector<SchemaAddition>& schemaAdditions() {
  // Built once on first use. The index names are the same eight as in allIndexSchemas(), each
  // given the version that created it.
  static const std::vector<SchemaAddition> additions{
      {2, Kind::column, tables::students, "avatar_seed"},
      {3, Kind::index, tables::students, "students_class_id"},
      {3, Kind::index, tables::subjects, "subjects_class_id"},
      {3, Kind::index, tables::tracks, "tracks_subject_id"},
      {3, Kind::index, tables::exams, "exams_track_id"},
      {3, Kind::index, tables::gradeEntries, "grade_entries_student_id"},
      {3, Kind::index, tables::termGrades, "term_grades_subject_id"},
      {4, Kind::column, tables::subjects, "mark_scale"},
      {4, Kind::table, tables::lessons, ""},
      {4, Kind::table, tables::lessonEntries, ""},
      {4, Kind::index, tables::lessons, "lessons_subject_id"},
      {4, Kind::index, tables::lessonEntries, "lesson_entries_student_id"},
  };
  return additions;
}

// Tables not listed here date from version 1. For example, "lessons" gives 4 and "students" gives
// 1.
int tableSince(std::string_view table) {
  for (const auto& added : schemaAdditions()) {
    if (added.kind == Kind::table && added.table == table) return added.version;
  }
  return 1;
}

// For example, ("subjects", "mark_scale") gives 4, ("lessons", any column) gives 4 through
// tableSince, and ("students", "first_name") gives 1.
int columnSince(std::string_view table, std::string_view column) {
  for (const auto& added : schemaAdditions()) {
    if (added.kind == Kind::column && added.table == table && added.name == column) {
      return added.version;
    }
  }
  return tableSince(table);
}

int indexSince(std::string_view index) {
  for (const auto& added : schemaAdditions()) {
    // Matches by index name alone; index names are unique across tables.
    if (added.kind == Kind::index && added.name == index) return added.version;
  }
  return 1;
}

bool isStoredName(std::string_view text) {
  // Empty or invalid UTF-8 fails first, since g_utf8_strlen needs valid input. The length is then
  // counted in characters, not bytes, so "Müller" is 7 bytes but 6 characters.
  if (text.empty() || !g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
    return false;
  }
  return static_cast<std::size_t>(g_utf8_strlen(text.data(), static_cast<gssize>(text.size()))) <=
         kMaxStoredName;
}

Problem valueProblem(const SchoolClass& row) {
  if (!validId(row.id)) return problem("id");
  if (!isStoredName(row.name)) return problem("name");
  if (!validStartYear(row.startYear)) return problem("start_year");
  if (!validTime(row.secondHalfStart)) return problem("second_half_start");
  if (!validTime(row.createdAt)) return problem("created_at");
  return std::nullopt;
}

Problem valueProblem(const Student& row) {
  if (!validId(row.id)) return problem("id");
  if (!validId(row.classId)) return problem("class_id");
  if (!isStoredName(row.firstName)) return problem("first_name");
  if (!isStoredName(row.lastName)) return problem("last_name");
  // A picture may be absent, but a present one must hold at least one byte.
  if (row.picture && row.picture->empty()) return problem("picture");
  if (!validSeed(row.avatarSeed)) return problem("avatar_seed");
  if (!validTime(row.deactivatedAt)) return problem("deactivated_at");
  return std::nullopt;
}

Problem valueProblem(const Subject& row) {
  if (!validId(row.id)) return problem("id");
  if (!validId(row.classId)) return problem("class_id");
  if (!isStoredName(row.name)) return problem("name");
  if (!validPosition(row.position)) return problem("position");
  // validateMarkScale is treated as reporting an error when its result tests true, as
  // Distribution::validate is in validBounds.
  if (row.markScale && domain::validateMarkScale(*row.markScale)) return problem("mark_scale");
  return std::nullopt;
}

Problem valueProblem(const Track& row) {
  if (!validId(row.id)) return problem("id");
  if (!validId(row.subjectId)) return problem("subject_id");
  if (!isStoredName(row.name)) return problem("name");
  if (!domain::isStoredWeight(row.weight)) return problem("weight");
  if (!validPosition(row.position)) return problem("position");
  return std::nullopt;
}

Problem valueProblem(const Exam& row) {
  if (!validId(row.id)) return problem("id");
  if (!validId(row.trackId)) return problem("track_id");
  if (!isStoredName(row.name)) return problem("name");
  if (!validTime(row.date)) return problem("date");
  if (!validTime(row.createdAt)) return problem("created_at");
  // In direct mode neither a total nor a key may be present; any other mode needs both.
  if (row.mode == domain::GradingMode::direct) {
    // Leaving points mode drops the total and the key.
    if (row.totalPoints) return problem("total_points");
    if (row.bounds) return problem("bounds");
  } else {
    // Written as !(x > 0) so that a NaN total fails as well, because every comparison with NaN is
    // false.
    if (!row.totalPoints || !(*row.totalPoints > 0) || !domain::isHalfStep(*row.totalPoints)) {
      return problem("total_points");
    }
    if (!row.bounds || !validBounds(*row.bounds)) return problem("bounds");
  }
  return std::nullopt;
}

Problem valueProblem(const GradeEntry& row) {
  if (!validId(row.examId)) return problem("exam_id");
  if (!validId(row.studentId)) return problem("student_id");
  // An absent entry must carry no grade, no points and a zero tendency, and it returns early, so
  // the grade range below does not apply to it.
  if (row.state == domain::GradeState::absent) {
    if (row.grade) return problem("grade");
    if (row.tendency != 0) return problem("tendency");
    if (row.points) return problem("points");
    return std::nullopt;
  }
  // Any other state needs a grade from 1 to 6 and a tendency of -1, 0 or 1.
  if (!row.grade || *row.grade < 1 || *row.grade > 6) return problem("grade");
  if (row.tendency < -1 || row.tendency > 1) return problem("tendency");
  // Points are optional. Present points must be at least 0, which also rejects NaN, and must pass
  // isHalfStep.
  if (row.points && !(*row.points >= 0 && domain::isHalfStep(*row.points))) {
    return problem("points");
  }
  return std::nullopt;
}

Problem valueProblem(const TermGrade& row) {
  if (!validId(row.studentId)) return problem("student_id");
  if (!validId(row.subjectId)) return problem("subject_id");
  // A term grade is never optional and must be 1 to 6.
  if (row.grade < 1 || row.grade > 6) return problem("grade");
  return std::nullopt;
}

Problem valueProblem(const DistributionPreset& row) {
  if (!validId(row.id)) return problem("id");
  if (!isStoredName(row.name)) return problem("name");
  if (!validBounds(row.bounds)) return problem("bounds");
  return std::nullopt;
}

Problem valueProblem(const Checkpoint& row) {
  if (!validId(row.id)) return problem("id");
  if (!validId(row.classId)) return problem("class_id");
  if (!isStoredName(row.className)) return problem("class_name");
  if (!validStartYear(row.startYear)) return problem("start_year");
  if (!validTime(row.createdAt)) return problem("created_at");
  if (row.label && !isStoredName(*row.label)) return problem("label");
  // The snapshot itself is checked row by row when it is restored; here only that it is no
  // larger than the largest class the program can make.
  if (!payloadWithinLimit(row.payload)) return problem("payload");
  return std::nullopt;
}

Problem valueProblem(const Lesson& row) {
  if (!validId(row.id)) return problem("id");
  if (!validId(row.subjectId)) return problem("subject_id");
  if (!validTime(row.date)) return problem("date");
  // Hours must lie from 1 to kMaxLessonHours inclusive; a zero-hour lesson fails.
  if (row.hours < 1 || row.hours > domain::kMaxLessonHours) return problem("hours");
  if (!validTime(row.createdAt)) return problem("created_at");
  return std::nullopt;
}

Problem valueProblem(const LessonEntry& row) {
  if (!validId(row.lessonId)) return problem("lesson_id");
  if (!validId(row.studentId)) return problem("student_id");
  // Minutes only, and always, for a late student; an excuse only for one who is not there.
  const bool late = row.attendance == domain::Attendance::late;
  // Both directions are checked. A late entry without minutes fails, and so does a present entry
  // with 5 minutes.
  if (late != row.minutesLate.has_value()) return problem("minutes_late");
  if (row.minutesLate && !domain::isValidMinutesLate(*row.minutesLate)) {
    return problem("minutes_late");
  }
  // Only a present student cannot be excused; late and other attendance states can.
  if (row.excused && row.attendance == domain::Attendance::present) return problem("excused");
  if (!domain::isValidLessonNote(row.note)) return problem("note");
  return std::nullopt;
}

const std::vector<TableRules>& allTableRules() {
  // Eleven entries, one per row type, in the same order as the table schemas they point to.
  static const std::vector<TableRules> rules{
      rulesFor<SchoolClass>(), rulesFor<Student>(),    rulesFor<Subject>(),
      rulesFor<Track>(),       rulesFor<Exam>(),       rulesFor<GradeEntry>(),
      rulesFor<TermGrade>(),   rulesFor<DistributionPreset>(), rulesFor<Checkpoint>(),
      rulesFor<Lesson>(),      rulesFor<LessonEntry>()};
  return rules;
}

const std::vector<CrossTableRule>& crossTableRules() {
  static const std::vector<CrossTableRule> rules{
      {1, "points without a total or above it",
       "SELECT count(*) FROM \"grade_entries\" g JOIN \"exams\" e ON e.\"id\" = g.\"exam_id\" "
       "WHERE g.\"points\" IS NOT NULL AND (e.\"mode\" <> 'points' OR e.\"total_points\" IS NULL "
       "OR g.\"points\" > e.\"total_points\")"},
      {1, "more than one default preset",
       "SELECT count(*) > 1 FROM \"distribution_presets\" WHERE \"is_default\" = 1"},
      // A student's part in a lesson of another class would change that class unseen.
      {4, "a lesson entry of a student of another class",
       "SELECT count(*) FROM \"lesson_entries\" e JOIN \"lessons\" l ON l.\"id\" = "
       "e.\"lesson_id\" JOIN \"subjects\" s ON s.\"id\" = l.\"subject_id\" JOIN "
       "\"students\" t ON t.\"id\" = e.\"student_id\" WHERE t.\"class_id\" <> s.\"class_id\""},
  };
  return rules;
}

}  // namespace vidaroradi::data
