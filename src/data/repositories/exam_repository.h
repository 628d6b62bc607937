#pragma once

// Writes exams, the students' results in them and term grades. An exam is graded either
// directly (a grade with tendency per student) or by points through a grading key; absence
// is recorded in both modes. Every change goes through the class writer with the class that
// the exam's track belongs to. The screens read through the gradebook, not here. A result or
// term grade for a student or subject of another class is refused (std::invalid_argument):
// it would change that class without its own checkpoint.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/async/task.h"
#include "data/database/database.h"
#include "data/repositories/repository_support.h"
#include "domain/enums.h"
#include "domain/grade.h"

namespace vidaroradi::data {

class ClassWriter;

class ExamRepository {
 public:
  ExamRepository(AppDatabase& database, ClassWriter& writer, Clock clock);

  // Suggested name of a new exam of the track: one more than the largest number among the
  // names that are whole numbers ("1" when there is none).
  Task<std::string> nextName(std::int64_t trackId) const;

  // A new exam in direct mode, recorded now.
  Task<std::int64_t> create(std::int64_t trackId, domain::DateTime date, std::string name) const;
  Task<void> update(std::int64_t examId, domain::DateTime date, std::string name) const;
  Task<void> remove(std::int64_t examId) const;

  // A grade makes the entry graded with that grade and no points; none removes the entry.
  Task<void> setGrade(std::int64_t examId, std::int64_t studentId,
                      std::optional<domain::Grade> grade) const;
  // Points (half steps from 0 to the total) are graded with the exam's key; none removes the
  // entry. Fails unless the exam is in points mode.
  Task<void> setPoints(std::int64_t examId, std::int64_t studentId,
                       std::optional<double> points) const;
  // Absent: no grade, no points. Not absent removes the entry.
  Task<void> setAbsent(std::int64_t examId, std::int64_t studentId, bool absent) const;
  // Marks the student absent and answers the entry this replaced (none when there was none),
  // so that a result removed by the mark can be put back.
  Task<std::optional<GradeEntry>> markAbsent(std::int64_t examId, std::int64_t studentId) const;
  // Puts back a result that markAbsent replaced, graded as the exam is now: its points
  // through the current key in points grading, its grade in direct grading. Only while the
  // student is still marked absent (a result entered since stays) and only when the result
  // fits the exam's mode and total; answers whether it wrote.
  Task<bool> restoreResult(std::int64_t examId, std::int64_t studentId,
                           GradeEntry previous) const;

  // Drops the graded entries (absences stay) and grades by points with this key from now on.
  // An invalid key fails like setDistribution's ("Invalid distribution: …"); nothing changes.
  Task<void> switchToPoints(std::int64_t examId, Bounds bounds, double totalPoints) const;
  // The same with the key of the default preset, or the built-in key when there is no
  // default; the total is checked like a grading key's.
  Task<void> switchToPoints(std::int64_t examId, double totalPoints) const;
  // Keeps grades, tendencies and absences, drops all points and the key.
  Task<void> switchToDirect(std::int64_t examId) const;
  // Validates and stores a new key and regrades every entry with points; points above a
  // lowered total are cut down to it.
  Task<void> setDistribution(std::int64_t examId, Bounds bounds, double totalPoints) const;
  // How many results of the exam setDistribution would cut down to this total: those with
  // more points. Reads only.
  Task<int> resultsAbove(std::int64_t examId, double totalPoints) const;

  // A grade 1 to 6 is stored (or replaces the stored one); none removes the term grade.
  Task<void> setTermGrade(std::int64_t classId, std::int64_t studentId, std::int64_t subjectId,
                          domain::Term term, std::optional<int> grade) const;

 private:
  AppDatabase& database_;
  ClassWriter& writer_;
  Clock clock_;
};

}  // namespace vidaroradi::data
