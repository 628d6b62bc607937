#pragma once

// The lesson record of one class as the screens and reports read it: the lessons of every
// subject with each student's entry, the marks of a student per subject and half-year with
// the suggestion they give, and the attendance totals. Built from the rows; an immutable
// value that a live query replaces after every change (only the changed lesson's entries are
// read again after a mark or an attendance is set).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "data/database/database.h"
#include "data/database/live_query.h"
#include "data/database/tables.h"
#include "domain/lesson_record.h"

namespace vidaroradi::data {

// A span of dates: from (included) to (excluded).
struct DateRange {
  domain::DateTime from{};
  domain::DateTime to{};
  bool contains(domain::DateTime date) const { return date >= from && date < to; }
};

// 1 August of the start year up to 1 August of the next year, local midnight.
DateRange schoolYearOf(const SchoolClass& schoolClass);
// The first half-year (midterm: up to the start of the second half) or the second half
// (finalTerm: from it to the end of the school year); lesson marks count per half-year.
DateRange halfYearOf(const SchoolClass& schoolClass, domain::Term term);
// Attendance as reports show it: the first half for the midterm report, the whole school year
// for the year's report.
DateRange attendancePeriodOf(const SchoolClass& schoolClass, domain::Term term);

// One mark of a student, for the record a teacher shows in a talk with parents.
struct MarkedLesson {
  domain::DateTime date{};
  std::optional<domain::LessonMark> mark{};
  std::string note{};
  domain::Attendance attendance = domain::Attendance::present;
  bool homeworkMissing = false;
};

// One student's record in one subject and half-year.
struct StudentLessonRecord {
  domain::AttendanceTotals totals{};
  std::vector<MarkedLesson> lessons{};  // by date; those with a mark, a note, missing homework
                                        // or an absence
  std::optional<domain::MarkSuggestion> suggestion{};
};

class LessonRecord {
 public:
  LessonRecord(SchoolClass schoolClass, std::vector<Student> students,
               std::vector<Subject> subjects, std::vector<Lesson> lessons,
               std::vector<LessonEntry> entries);

  const SchoolClass& schoolClass() const { return rows_->schoolClass; }
  const std::vector<Student>& students() const { return rows_->students; }

  // The subject's lessons, newest first (then by id, newest first).
  std::vector<Lesson> lessonsOf(std::int64_t subjectId) const;
  std::optional<Lesson> lesson(std::int64_t lessonId) const;
  std::optional<Subject> subject(std::int64_t subjectId) const;
  // The subjects that have lessons, by position (then id).
  std::vector<Subject> subjectsWithLessons() const;
  // The student's entry; a present student without mark when none is stored.
  LessonEntry entry(std::int64_t lessonId, std::int64_t studentId) const;
  // Who takes part in a lesson: the active students and those deactivated after its date,
  // by name, and anyone with a stored entry.
  std::vector<Student> participants(const Lesson& lesson) const;

  // The subject's scale: its own setting or the default.
  domain::MarkScale scaleOf(std::int64_t subjectId) const;

  StudentLessonRecord recordOf(std::int64_t studentId, std::int64_t subjectId,
                               const DateRange& period) const;
  // The totals over every subject's lessons in the period.
  domain::AttendanceTotals totalsOf(std::int64_t studentId, const DateRange& period) const;
  bool hasLessons() const { return !rows_->lessons.empty(); }

  // The same record with the entries of these lessons replaced by the given ones.
  LessonRecord patched(const std::vector<std::int64_t>& lessonIds,
                       std::vector<LessonEntry> entries) const;

 private:
  struct Rows {
    SchoolClass schoolClass;
    std::vector<Student> students;  // by name
    std::vector<Subject> subjects;
    std::vector<Lesson> lessons;  // by date, then id
  };
  // One lesson's entries by student. Shared between the records before and after a change
  // of another lesson: a mark typed copies one lesson's entries, not the year's.
  using LessonEntries = std::map<std::int64_t, LessonEntry>;

  LessonRecord() = default;
  bool takesPart(const Student& student, const Lesson& lesson) const;

  std::shared_ptr<const Rows> rows_;
  std::map<std::int64_t, std::shared_ptr<const LessonEntries>> entries_;  // by lesson
};

using LessonRecordRef = std::shared_ptr<const LessonRecord>;

// The class's record; throws std::out_of_range when the class does not exist.
LessonRecordRef loadLessonRecord(const ReadContext& context, std::int64_t classId);
std::shared_ptr<LiveQuery<LessonRecordRef>> watchLessonRecord(AppDatabase& database,
                                                              std::int64_t classId);

}  // namespace vidaroradi::data
