/*
 * Builds a class's lesson record from its rows and answers the screens' questions from it. The
 * constructor sorts students by name and lessons by date then id, and groups entries into one
 * shared map per lesson. Participation, per-student records and totals then walk the sorted
 * lessons, and a lesson with no stored entry for a student gets a default one. watchLessonRecord
 * either patches the current record, replacing only the named lessons' maps, or loads the whole
 * record again, depending on which tables a change touched.
 */
#include "data/lesson_record.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "data/database/select_in.h"
#include "data/student_order.h"
#include "l10n/formatting.h"

namespace vidaroradi::data {

namespace {

using domain::Attendance;

std::vector<std::int64_t> subjectIdsOf(const std::vector<Subject>& subjects) {
  std::vector<std::int64_t> ids;
  for (const Subject& subject : subjects) ids.push_back(subject.id);
  return ids;
}

std::vector<std::int64_t> lessonIdsOf(const std::vector<Lesson>& lessons) {
  std::vector<std::int64_t> ids;
  for (const Lesson& lesson : lessons) ids.push_back(lesson.id);
  return ids;
}

// The lesson's hours go with every entry, and an entry without minutes late counts as 0 minutes.
domain::LessonPresence presenceOf(const Lesson& lesson, const LessonEntry& entry) {
  return {.hours = lesson.hours,
          .attendance = entry.attendance,
          .excused = entry.excused,
          .minutesLate = entry.minutesLate.value_or(0),
          .homeworkMissing = entry.homeworkMissing};
}

// A plain present entry with no mark, note or missing homework is counted in the totals but left
// out of the shown list.
bool worthShowing(const LessonEntry& entry) {
  return entry.mark || !entry.note.empty() || entry.homeworkMissing ||
         entry.attendance != Attendance::present;
}

}  // namespace

DateRange schoolYearOf(const SchoolClass& schoolClass) {
  return {l10n::localDateTime(schoolClass.startYear, 8, 1),
          l10n::localDateTime(schoolClass.startYear + 1, 8, 1)};
}

DateRange halfYearOf(const SchoolClass& schoolClass, domain::Term term) {
  const DateRange year = schoolYearOf(schoolClass);
  if (term == domain::Term::midterm) return {year.from, schoolClass.secondHalfStart};
  return {schoolClass.secondHalfStart, year.to};
}

// Unlike halfYearOf, finalTerm here gives the whole school year, so first-half absences count
// again in the year's report.
DateRange attendancePeriodOf(const SchoolClass& schoolClass, domain::Term term) {
  return term == domain::Term::midterm ? halfYearOf(schoolClass, term)
                                       : schoolYearOf(schoolClass);
}

LessonRecord::LessonRecord(SchoolClass schoolClass, std::vector<Student> students,
                           std::vector<Subject> subjects, std::vector<Lesson> lessons,
                           std::vector<LessonEntry> entries) {
  auto rows = std::make_shared<Rows>();
  rows->schoolClass = std::move(schoolClass);
  rows->students = std::move(students);
  sortByName(rows->students);
  rows->subjects = std::move(subjects);
  rows->lessons = std::move(lessons);
  // Ties on date are broken by id, so lessons on one date keep a fixed order that lessonsOf
  // reverses.
  std::sort(rows->lessons.begin(), rows->lessons.end(), [](const Lesson& a, const Lesson& b) {
    return a.date != b.date ? a.date < b.date : a.id < b.id;
  });
  rows_ = std::move(rows);
  // When two rows share a lesson and a student, emplace keeps the first one and drops the later.
  std::map<std::int64_t, std::shared_ptr<LessonEntries>> grouped;
  for (LessonEntry& entry : entries) {
    auto& lesson = grouped[entry.lessonId];
    if (!lesson) lesson = std::make_shared<LessonEntries>();
    const std::int64_t studentId = entry.studentId;
    lesson->emplace(studentId, std::move(entry));
  }
  for (auto& [lessonId, lesson] : grouped) entries_.emplace(lessonId, std::move(lesson));
}

std::vector<Lesson> LessonRecord::lessonsOf(std::int64_t subjectId) const {
  std::vector<Lesson> lessons;
  // Walking backwards turns the date-then-id order into newest first; on one date the higher id
  // comes first.
  for (auto at = rows_->lessons.rbegin(); at != rows_->lessons.rend(); ++at) {
    if (at->subjectId == subjectId) lessons.push_back(*at);
  }
  return lessons;
}

std::optional<Lesson> LessonRecord::lesson(std::int64_t lessonId) const {
  for (const Lesson& lesson : rows_->lessons) {
    if (lesson.id == lessonId) return lesson;
  }
  return std::nullopt;
}

std::optional<Subject> LessonRecord::subject(std::int64_t subjectId) const {
  for (const Subject& subject : rows_->subjects) {
    if (subject.id == subjectId) return subject;
  }
  return std::nullopt;
}

std::vector<Subject> LessonRecord::subjectsWithLessons() const {
  std::vector<Subject> subjects;
  for (const Subject& subject : rows_->subjects) {
    const bool any = std::any_of(rows_->lessons.begin(), rows_->lessons.end(),
                                 [&](const Lesson& l) { return l.subjectId == subject.id; });
    if (any) subjects.push_back(subject);
  }
  // rows_->subjects is kept in load order, so the result is sorted here; each subject's check
  // scans every lesson.
  std::stable_sort(subjects.begin(), subjects.end(), [](const Subject& a, const Subject& b) {
    return a.position != b.position ? a.position < b.position : a.id < b.id;
  });
  return subjects;
}

LessonEntry LessonRecord::entry(std::int64_t lessonId, std::int64_t studentId) const {
  auto lesson = entries_.find(lessonId);
  if (lesson != entries_.end()) {
    auto found = lesson->second->find(studentId);
    if (found != lesson->second->end()) return found->second;
  }
  return LessonEntry{.lessonId = lessonId, .studentId = studentId};
}

// The date test is strict: a lesson dated exactly at deactivatedAt, or any lesson of a student
// without deactivatedAt, counts only through a stored entry.
bool LessonRecord::takesPart(const Student& student, const Lesson& lesson) const {
  // A lesson before the deactivation still counts for the student.
  if (student.active || (student.deactivatedAt && *student.deactivatedAt > lesson.date)) {
    return true;
  }
  auto entries = entries_.find(lesson.id);
  return entries != entries_.end() && entries->second->contains(student.id);
}

std::vector<Student> LessonRecord::participants(const Lesson& lesson) const {
  std::vector<Student> students;
  for (const Student& student : rows_->students) {
    if (takesPart(student, lesson)) students.push_back(student);
  }
  return students;
}

// Starts from the default scale and copies the subject's values over it only when the subject has
// a scale and validateMarkScale returns a falsy result; an unknown subject gets the default.
domain::MarkScale LessonRecord::scaleOf(std::int64_t subjectId) const {
  domain::MarkScale scale;
  auto found = subject(subjectId);
  if (found && found->markScale && !domain::validateMarkScale(*found->markScale)) {
    std::copy(found->markScale->begin(), found->markScale->end(), scale.values.begin());
  }
  return scale;
}

// An unknown student id yields an empty record with no suggestion. The lessons come in the rows'
// date order, so record.lessons runs oldest first. A lesson the student takes part in adds to the
// totals even without a stored entry.
StudentLessonRecord LessonRecord::recordOf(std::int64_t studentId, std::int64_t subjectId,
                                           const DateRange& period) const {
  StudentLessonRecord record;
  const Student* student = nullptr;
  for (const Student& s : rows_->students) {
    if (s.id == studentId) student = &s;
  }
  if (!student) return record;
  std::vector<domain::LessonMark> marks;
  for (const Lesson& lesson : rows_->lessons) {
    if (lesson.subjectId != subjectId || !period.contains(lesson.date) ||
        !takesPart(*student, lesson)) {
      continue;
    }
    const LessonEntry e = entry(lesson.id, studentId);
    record.totals.add(presenceOf(lesson, e));
    if (e.mark) marks.push_back(*e.mark);
    if (worthShowing(e)) {
      record.lessons.push_back({.date = lesson.date,
                                .mark = e.mark,
                                .note = e.note,
                                .attendance = e.attendance,
                                .homeworkMissing = e.homeworkMissing});
    }
  }
  // The marks come only from the period, so each half-year gets its own suggestion.
  record.suggestion = domain::suggestFromMarks(marks, scaleOf(subjectId));
  return record;
}

domain::AttendanceTotals LessonRecord::totalsOf(std::int64_t studentId,
                                                const DateRange& period) const {
  domain::AttendanceTotals totals;
  const Student* student = nullptr;
  for (const Student& s : rows_->students) {
    if (s.id == studentId) student = &s;
  }
  if (!student) return totals;
  // This is the same walk as recordOf without the subject filter, so every subject's lessons in
  // the period add up.
  for (const Lesson& lesson : rows_->lessons) {
    if (!period.contains(lesson.date) || !takesPart(*student, lesson)) continue;
    totals.add(presenceOf(lesson, entry(lesson.id, studentId)));
  }
  return totals;
}

LessonRecord LessonRecord::patched(const std::vector<std::int64_t>& lessonIds,
                                   std::vector<LessonEntry> entries) const {
  LessonRecord next;
  next.rows_ = rows_;
  // This copies shared pointers, so lessons outside lessonIds keep the very maps of this record.
  // Each listed lesson is rebuilt from `entries`, and rows of unlisted lessons are skipped. A
  // listed lesson left empty gets no map at all, which entry() reads as defaults.
  next.entries_ = entries_;
  std::map<std::int64_t, std::shared_ptr<LessonEntries>> fresh;
  for (std::int64_t lessonId : lessonIds) {
    next.entries_.erase(lessonId);
    fresh[lessonId] = std::make_shared<LessonEntries>();
  }
  for (LessonEntry& entry : entries) {
    auto found = fresh.find(entry.lessonId);
    if (found == fresh.end()) continue;
    const std::int64_t studentId = entry.studentId;
    found->second->emplace(studentId, std::move(entry));
  }
  for (auto& [lessonId, lesson] : fresh) {
    if (!lesson->empty()) next.entries_.emplace(lessonId, std::move(lesson));
  }
  return next;
}

LessonRecordRef loadLessonRecord(const ReadContext& context, std::int64_t classId) {
  auto schoolClass = context.findById<SchoolClass>(classId);
  if (!schoolClass) {
    throw std::out_of_range("No school_classes row with id " + std::to_string(classId));
  }
  // Each query needs the ids from the one before it: subjects give the lessons, and lessons give
  // the entries.
  const std::vector<std::int64_t> classIds{classId};
  auto students = selectWhereIn<Student>(context, "class_id", classIds);
  auto subjects = selectWhereIn<Subject>(context, "class_id", classIds);
  auto lessons = selectWhereIn<Lesson>(context, "subject_id", subjectIdsOf(subjects));
  auto entries = selectWhereIn<LessonEntry>(context, "lesson_id", lessonIdsOf(lessons));
  return std::make_shared<const LessonRecord>(std::move(*schoolClass), std::move(students),
                                              std::move(subjects), std::move(lessons),
                                              std::move(entries));
}

std::shared_ptr<LiveQuery<LessonRecordRef>> watchLessonRecord(AppDatabase& database,
                                                              std::int64_t classId) {
  return LiveQuery<LessonRecordRef>::create(
      database.shared_from_this(),
      {std::string(tables::schoolClasses), std::string(tables::students),
       std::string(tables::subjects), std::string(tables::lessons),
       std::string(tables::lessonEntries)},
      [classId](ReadContext& context) { return loadLessonRecord(context, classId); },
      [classId](ReadContext& context, const LessonRecordRef& current,
                const ChangeSet& changes) -> LessonRecordRef {
        if (!current) return loadLessonRecord(context, classId);
        // These tables can change rows_, which patched shares as it is, so only a full load brings
        // them up to date.
        for (std::string_view table : {tables::schoolClasses, tables::students,
                                       tables::subjects, tables::lessons}) {
          if (changes.contains(table)) return loadLessonRecord(context, classId);
        }
        const std::set<std::int64_t>* scopes = changes.scopes(tables::lessonEntries);
        // An entry change that did not name its lessons could touch any of them, so the whole
        // record is read again.
        if (!scopes) return loadLessonRecord(context, classId);
        std::vector<std::int64_t> lessonIds;
        // Only lessons this record holds are patched. When none are left, the current pointer
        // itself is returned.
        for (std::int64_t id : *scopes) {
          if (current->lesson(id)) lessonIds.push_back(id);
        }
        if (lessonIds.empty()) return current;
        return std::make_shared<const LessonRecord>(current->patched(
            lessonIds, selectWhereIn<LessonEntry>(context, "lesson_id", lessonIds)));
      });
}

}  // namespace vidaroradi::data
