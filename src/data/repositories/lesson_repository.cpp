/*
 * Implements LessonRepository. Lessons are created, moved and removed, and per-student lesson
 * entries (attendance, excuse, lateness, mark, missing homework, note) are changed. Each change
 * reads the class of the subject or lesson first, then runs through writeInClass in the class
 * writer. All entry changes go through changeEntry, which takes the stored entry or a fresh one,
 * applies the change and then deletes, updates or inserts, so that a student with nothing to
 * record has no row. Argument checks that need no database run before the task is built and throw
 * at the call. takeOver turns a half-year's suggested grades from the lesson record into a
 * direct-mode exam.
 */
#include "data/repositories/lesson_repository.h"

#include <functional>
#include <utility>

#include "data/checkpoints/class_writer.h"
#include "data/lesson_record.h"
#include "data/repositories/class_write.h"
#include "data/repositories/row_checks.h"

namespace vidaroradi::data {

namespace {

using domain::Attendance;
using EntryChange = std::function<void(LessonEntry&)>;

std::int64_t classOfSubject(const ReadContext& context, std::int64_t subjectId) {
  // requireById throws for an unknown subject, so an unknown id never yields a class.
  return requireById<Subject>(context, subjectId).classId;
}

std::int64_t classOfLesson(const ReadContext& context, std::int64_t lessonId) {
  // Goes lesson to subject to class; either missing row throws.
  return classOfSubject(context, requireById<Lesson>(context, lessonId).subjectId);
}

void requireInSchoolYear(const ReadContext& context, std::int64_t classId,
                         domain::DateTime date) {
  // The class is read inside the transaction, so a date is checked against the class's current
  // school year.
  if (!schoolYearOf(requireById<SchoolClass>(context, classId)).contains(date)) {
    throw LessonOutsideSchoolYearError();
  }
}

void requireHours(int hours) {
  // Both ends are allowed: 1 and domain::kMaxLessonHours pass, while 0 throws.
  if (hours < 1 || hours > domain::kMaxLessonHours) {
    throw invalidArgument("hours", static_cast<long long>(hours));
  }
}

// A present student without mark, note or missing homework needs no row.
bool isPlain(const LessonEntry& entry) {
  return entry.attendance == Attendance::present && !entry.mark && !entry.homeworkMissing &&
         entry.note.empty();
}

// Reads the student's entry of the lesson inside the transaction, changes it and writes it
// back whole, so that changes made in quick succession build on each other.
Task<void> changeEntry(AppDatabase& database, ClassWriter& writer, std::int64_t lessonId,
                       std::int64_t studentId, EntryChange change) {
  // This read only chooses the class writer; the class is looked up again inside the transaction
  // below, where the lesson may already be gone.
  Task<std::int64_t> lookup = database.read(
      [lessonId](ReadContext& context) { return classOfLesson(context, lessonId); });
  return writeInClass<void>(std::move(lookup), writer, [=](WriteContext& context) {
    const std::int64_t classId = classOfLesson(context, lessonId);
    requireStudentOfClass(context, studentId, classId);
    const std::optional<LessonEntry> stored = context.selectOne<LessonEntry>(
        "WHERE \"lesson_id\" = ? AND \"student_id\" = ?", lessonId, studentId);
    // Without a stored row, the change starts from an entry with only the two keys set and the
    // remaining fields at LessonEntry's defaults.
    LessonEntry entry = stored.value_or(LessonEntry{.lessonId = lessonId, .studentId = studentId});
    change(entry);
    // A change that leaves a stored entry unchanged writes nothing at all.
    if (stored && entry == *stored) return;
    // A change back to plain deletes the row; for example, marking a late student present again
    // with no other data removes the entry.
    if (isPlain(entry)) {
      context.removeScoped<LessonEntry>(
          lessonId, "\"lesson_id\" = ? AND \"student_id\" = ?", lessonId, studentId);
      return;
    }
    // A row that is there is updated in place: replacing it would rewrite both of the
    // table's indexes as well, in a table that grows by a row per student and lesson.
    if (stored) {
      context.updateScoped(lessonId,
                           LessonEntryPatch{.attendance = entry.attendance,
                                            .excused = entry.excused,
                                            .minutesLate = entry.minutesLate,
                                            .mark = entry.mark,
                                            .homeworkMissing = entry.homeworkMissing,
                                            .note = entry.note},
                           "\"lesson_id\" = ? AND \"student_id\" = ?", lessonId, studentId);
      return;
    }
    context.insert(LessonEntryPatch{.lessonId = lessonId,
                                    .studentId = studentId,
                                    .attendance = entry.attendance,
                                    .excused = entry.excused,
                                    .minutesLate = entry.minutesLate,
                                    .mark = entry.mark,
                                    .homeworkMissing = entry.homeworkMissing,
                                    .note = entry.note});
  });
}

// The last day of the half-year, at midnight: the day before the next period begins.
domain::DateTime lastDayOf(const DateRange& period) {
  // With period.to at 1 February 00:00, this gives 31 January 00:00.
  return domain::DateTime::fromSeconds(period.to.seconds() - 86'400);
}

}  // namespace

LessonRepository::LessonRepository(AppDatabase& database, ClassWriter& writer, Clock clock)
    : database_(database), writer_(writer), clock_(std::move(clock)) {}

Task<std::int64_t> LessonRepository::create(std::int64_t subjectId, domain::DateTime date,
                                            int hours) const {
  // Invalid hours throw at the call, before any read is started.
  requireHours(hours);
  // The creation time is taken at the call, not when the writer gets to the insert.
  const domain::DateTime now = clock_();
  Task<std::int64_t> lookup = database_.read(
      [subjectId](ReadContext& context) { return classOfSubject(context, subjectId); });
  return writeInClass<std::int64_t>(std::move(lookup), writer_, [=](WriteContext& context) {
    // The school year check runs inside the transaction with the subject's current class.
    requireInSchoolYear(context, classOfSubject(context, subjectId), date);
    return context.insert(
        LessonPatch{.subjectId = subjectId, .date = date, .hours = hours, .createdAt = now});
  });
}

Task<void> LessonRepository::update(std::int64_t lessonId, domain::DateTime date,
                                    int hours) const {
  requireHours(hours);
  Task<std::int64_t> lookup = database_.read(
      [lessonId](ReadContext& context) { return classOfLesson(context, lessonId); });
  return writeInClass<void>(std::move(lookup), writer_, [=](WriteContext& context) {
    // The check uses the class of the lesson as read inside the transaction.
    requireInSchoolYear(context, classOfLesson(context, lessonId), date);
    updateExisting(context, lessonId, LessonPatch{.date = date, .hours = hours});
  });
}

Task<void> LessonRepository::remove(std::int64_t lessonId) const {
  Task<std::int64_t> lookup = database_.read(
      [lessonId](ReadContext& context) { return classOfLesson(context, lessonId); });
  return writeInClass<void>(std::move(lookup), writer_, [=](WriteContext& context) {
    removeExisting<Lesson>(context, lessonId);
  });
}

Task<void> LessonRepository::setAttendance(std::int64_t lessonId, std::int64_t studentId,
                                           Attendance attendance,
                                           std::optional<int> minutesLate) const {
  // Minutes are checked only when given; late without them is decided in the change below.
  if (minutesLate && !domain::isValidMinutesLate(*minutesLate)) {
    throw invalidArgument("minutesLate", static_cast<long long>(*minutesLate));
  }
  return changeEntry(database_, writer_, lessonId, studentId, [=](LessonEntry& entry) {
    if (attendance == Attendance::late) {
      // Late without minutes keeps the stored minutes, so only a student never marked late with a
      // number throws.
      const std::optional<int> minutes = minutesLate ? minutesLate : entry.minutesLate;
      if (!minutes) throw std::invalid_argument("Invalid argument minutesLate: none");
      entry.minutesLate = minutes;
    } else {
      // Every state other than late drops the minutes, so only late entries carry them.
      entry.minutesLate = std::nullopt;
    }
    // Present clears excused, which keeps the rule that a present student is never excused and
    // lets isPlain remove the row.
    if (attendance == Attendance::present) entry.excused = false;
    entry.attendance = attendance;
  });
}

Task<void> LessonRepository::setExcused(std::int64_t lessonId, std::int64_t studentId,
                                        bool excused) const {
  return changeEntry(database_, writer_, lessonId, studentId, [=](LessonEntry& entry) {
    // Excusing a present student throws, while clearing an excuse is always accepted.
    if (entry.attendance == Attendance::present && excused) {
      throw std::invalid_argument("Only a missing or late student is excused");
    }
    entry.excused = excused;
  });
}

Task<void> LessonRepository::setMark(std::int64_t lessonId, std::int64_t studentId,
                                     std::optional<domain::LessonMark> mark) const {
  return changeEntry(database_, writer_, lessonId, studentId,
                     [=](LessonEntry& entry) { entry.mark = mark; });
}

Task<void> LessonRepository::setHomeworkMissing(std::int64_t lessonId, std::int64_t studentId,
                                                bool missing) const {
  return changeEntry(database_, writer_, lessonId, studentId,
                     [=](LessonEntry& entry) { entry.homeworkMissing = missing; });
}

Task<void> LessonRepository::setNote(std::int64_t lessonId, std::int64_t studentId,
                                     std::string note) const {
  if (!domain::isValidLessonNote(note)) {
    throw std::invalid_argument("Invalid argument note: longer than 500 characters");
  }
  // The note is moved into the change; an empty note counts toward a plain entry.
  return changeEntry(database_, writer_, lessonId, studentId,
                     [note = std::move(note)](LessonEntry& entry) { entry.note = note; });
}

Task<void> LessonRepository::setMarkScale(std::int64_t subjectId,
                                          std::optional<domain::MarkScale> scale) const {
  // validateMarkScale answers a problem text for an invalid scale; an absent scale is not
  // validated.
  if (scale && domain::validateMarkScale(scale->values)) {
    throw std::invalid_argument("Invalid argument scale: " +
                                std::string(*domain::validateMarkScale(scale->values)));
  }
  std::optional<Bounds> stored;
  // The scale's values are stored as Bounds; without a scale, stored stays none.
  if (scale) stored = Bounds(scale->values.begin(), scale->values.end());
  Task<std::int64_t> lookup = database_.read(
      [subjectId](ReadContext& context) { return classOfSubject(context, subjectId); });
  return writeInClass<void>(std::move(lookup), writer_, [=](WriteContext& context) {
    updateExisting(context, subjectId, SubjectPatch{.markScale = stored});
  });
}

Task<std::optional<std::int64_t>> LessonRepository::findTakeOver(std::int64_t trackId,
                                                                 std::string name) const {
  // Answers the lowest-id direct-mode exam of the track with exactly this name; a points-mode exam
  // with the name is ignored.
  return database_.read([trackId, name](ReadContext& context) -> std::optional<std::int64_t> {
    auto exam = context.selectOne<Exam>(
        "WHERE \"track_id\" = ? AND \"name\" = ? AND \"mode\" = 'direct' ORDER BY \"id\"",
        trackId, name);
    if (!exam) return std::nullopt;
    return exam->id;
  });
}

Task<std::int64_t> LessonRepository::takeOver(std::int64_t subjectId, std::int64_t trackId,
                                              domain::Term term, std::string name) const {
  const domain::DateTime now = clock_();
  Task<std::int64_t> lookup = database_.read(
      [subjectId](ReadContext& context) { return classOfSubject(context, subjectId); });
  return writeInClass<std::int64_t>(std::move(lookup), writer_, [=](WriteContext& context) {
    const std::int64_t classId = classOfSubject(context, subjectId);
    // A track of another subject throws before anything is read or written.
    if (requireById<Track>(context, trackId).subjectId != subjectId) {
      throw std::invalid_argument("Invalid argument trackId: " + std::to_string(trackId) +
                                  " is not a track of subject " + std::to_string(subjectId));
    }
    const LessonRecordRef record = loadLessonRecord(context, classId);
    // The period is the half-year of term for the class as loaded in the record.
    const DateRange period = halfYearOf(record->schoolClass(), term);
    // The same query as findTakeOver, so repeating a take-over with the same name reuses that exam
    // and overwrites its results instead of creating another one.
    auto existing = context.selectOne<Exam>(
        "WHERE \"track_id\" = ? AND \"name\" = ? AND \"mode\" = 'direct' ORDER BY \"id\"",
        trackId, name);
    // A new exam is dated on the last day of the half-year and gets no explicit mode in its patch.
    const std::int64_t examId =
        existing ? existing->id
                 : context.insert(ExamPatch{.trackId = trackId,
                                            .name = name,
                                            .date = lastDayOf(period),
                                            .createdAt = now});
    for (const Student& student : record->students()) {
      const auto suggestion = record->recordOf(student.id, subjectId, period).suggestion;
      // Students without a suggestion are skipped; in a reused exam their existing entries stay.
      if (!suggestion) continue;
      // The suggestion's value is turned into a grade with tendency by domain::nearestGrade.
      const domain::Grade grade = domain::nearestGrade(suggestion->value);
      // Replace overwrites any earlier result of the student in this exam, including an absence.
      context.insert(GradeEntryPatch{.examId = examId,
                                     .studentId = student.id,
                                     .state = domain::GradeState::graded,
                                     .grade = grade.value,
                                     .tendency = grade.tendency.offset(),
                                     .points = std::nullopt},
                     WriteContext::OnConflict::replace);
    }
    return examId;
  });
}

}  // namespace vidaroradi::data
