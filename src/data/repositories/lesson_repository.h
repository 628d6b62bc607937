#pragma once

// Writes the lesson record: lessons of a subject, each student's attendance, mark, missing
// homework and note in a lesson, the subject's mark scale, and the taking over of the marks'
// suggestions as a grade. Every change goes through the class writer with the class of the
// lesson's subject. Screens read through the live lesson record (lesson_record.h).

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "data/async/task.h"
#include "data/database/database.h"
#include "data/repositories/repository_support.h"
#include "domain/enums.h"
#include "domain/lesson_record.h"

namespace vidaroradi::data {

class ClassWriter;

// The date of a lesson lies outside its class's school year.
class LessonOutsideSchoolYearError : public std::invalid_argument {
 public:
  LessonOutsideSchoolYearError() : std::invalid_argument("Lesson date lies outside the school year") {}
};

class LessonRepository {
 public:
  LessonRepository(AppDatabase& database, ClassWriter& writer, Clock clock);

  // A lesson of one or two hours on the date, which must lie in the class's school year
  // (LessonOutsideSchoolYearError). A second lesson on the same day is another lesson.
  Task<std::int64_t> create(std::int64_t subjectId, domain::DateTime date, int hours) const;
  Task<void> update(std::int64_t lessonId, domain::DateTime date, int hours) const;
  Task<void> remove(std::int64_t lessonId) const;

  // Present clears the minutes and the excuse; late needs minutes from 1 to 240 (and keeps
  // them when none are given and some are stored); missing drops any minutes.
  Task<void> setAttendance(std::int64_t lessonId, std::int64_t studentId,
                           domain::Attendance attendance,
                           std::optional<int> minutesLate = std::nullopt) const;
  // Only for a missing or late student.
  Task<void> setExcused(std::int64_t lessonId, std::int64_t studentId, bool excused) const;
  Task<void> setMark(std::int64_t lessonId, std::int64_t studentId,
                     std::optional<domain::LessonMark> mark) const;
  Task<void> setHomeworkMissing(std::int64_t lessonId, std::int64_t studentId,
                                bool missing) const;
  // At most 500 characters; a longer note is refused (std::invalid_argument), never cut.
  Task<void> setNote(std::int64_t lessonId, std::int64_t studentId, std::string note) const;

  // The numbers ++ to −− count as; none goes back to 1 to 5.
  Task<void> setMarkScale(std::int64_t subjectId, std::optional<domain::MarkScale> scale) const;

  // The exam of the track that an earlier take-over of this name made, if any.
  Task<std::optional<std::int64_t>> findTakeOver(std::int64_t trackId, std::string name) const;
  // Enters every student's suggestion of the subject's half-year as a grade (the nearest
  // grade with tendency) in a direct-mode exam of the track dated on the last day of the
  // half-year: the exam of that name when there is one (its other results stay), else a new
  // one. Returns the exam's id. The track must belong to the subject.
  Task<std::int64_t> takeOver(std::int64_t subjectId, std::int64_t trackId, domain::Term term,
                              std::string name) const;

 private:
  AppDatabase& database_;
  ClassWriter& writer_;
  Clock clock_;
};

}  // namespace vidaroradi::data
