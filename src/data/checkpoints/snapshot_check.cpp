/*
 * Checks a decoded snapshot before it is restored and throws std::invalid_argument, prefixed
 * "Invalid checkpoint: ", at the first problem found. Row counts are checked against ClassLimits
 * first, then every row's values through valueProblem, then whether each row belongs to the class.
 * The ownership checks walk down the tree and build one id set per level, which the next level
 * looks its parent ids up in; this order is needed, since tracks need the subject set, exams the
 * track set, and so on. Nothing is changed, and later problems go unreported once one throws.
 */
#include "data/checkpoints/snapshot_check.h"

#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "data/database/schema_rules.h"
#include "domain/class_limits.h"

namespace vidaroradi::data {

namespace {

using Limits = domain::ClassLimits;

// Every failure passes through here, so each message carries the same prefix.
[[noreturn]] void invalid(const std::string& what) {
  throw std::invalid_argument("Invalid checkpoint: " + what);
}

// The first row with a problem throws, naming the table, for example "Invalid checkpoint: exams
// hold " followed by the problem.
template <class Row>
void checkRows(const std::vector<Row>& rows, std::string_view table) {
  for (const Row& row : rows) {
    if (const auto problem = valueProblem(row)) invalid(std::string(table) + " hold " + *problem);
  }
}

// A count equal to the limit passes; only a larger one fails.
void checkCount(std::size_t count, std::size_t limit, std::string_view what) {
  if (count > limit) invalid("more than " + std::to_string(limit) + " " + std::string(what));
}

}  // namespace

void checkSnapshot(const ClassSnapshot& snapshot) {
  const std::int64_t classId = snapshot.schoolClass.id;
  checkCount(snapshot.students.size(), Limits::students, "students");
  checkCount(snapshot.subjects.size(), Limits::subjects, "subjects");
  // This bounds all tracks together; the per-subject bound is checked while walking the tracks
  // below.
  checkCount(snapshot.tracks.size(), Limits::subjects * Limits::tracksPerSubject, "tracks");
  checkCount(snapshot.exams.size(), Limits::exams, "exams");
  // At most the product of students and exams for results, and twice students times subjects for
  // term grades.
  checkCount(snapshot.gradeEntries.size(), Limits::students * Limits::exams, "results");
  checkCount(snapshot.termGrades.size(), Limits::students * Limits::subjects * 2, "term grades");

  if (const auto problem = valueProblem(snapshot.schoolClass)) invalid("the class holds " + *problem);
  checkRows(snapshot.students, "students");
  checkRows(snapshot.subjects, "subjects");
  checkRows(snapshot.tracks, "tracks");
  checkRows(snapshot.exams, "exams");
  checkRows(snapshot.gradeEntries, "results");
  checkRows(snapshot.termGrades, "term grades");
  checkRows(snapshot.lessons, "lessons");
  checkRows(snapshot.lessonEntries, "lesson entries");

  // Id sets of the rows that passed the class check, used by the levels below.
  std::unordered_set<std::int64_t> students, subjects, tracks;
  for (const auto& student : snapshot.students) {
    if (student.classId != classId) invalid("a student of another class");
    students.insert(student.id);
  }
  for (const auto& subject : snapshot.subjects) {
    if (subject.classId != classId) invalid("a subject of another class");
    subjects.insert(subject.id);
  }
  std::unordered_map<std::int64_t, std::size_t> tracksOfSubject;
  for (const auto& track : snapshot.tracks) {
    if (!subjects.contains(track.subjectId)) invalid("a track of another class");
    // Counts per subject as tracks are read, so with a limit of N the (N+1)th track of one subject
    // throws.
    if (++tracksOfSubject[track.subjectId] > Limits::tracksPerSubject) {
      invalid("more than " + std::to_string(Limits::tracksPerSubject) + " tracks in a subject");
    }
    tracks.insert(track.id);
  }
  // Keeps a pointer to each exam so results can be compared with its total; the pointers stay
  // valid because snapshot.exams is not modified.
  std::unordered_map<std::int64_t, const Exam*> exams;
  for (const auto& exam : snapshot.exams) {
    if (!tracks.contains(exam.trackId)) invalid("an exam of another class");
    // emplace keeps the first exam of a duplicated id.
    exams.emplace(exam.id, &exam);
  }
  for (const auto& entry : snapshot.gradeEntries) {
    const auto exam = exams.find(entry.examId);
    if (exam == exams.end() || !students.contains(entry.studentId)) {
      invalid("a result of another class");
    }
    // A result without points always passes; one with points needs an exam with a total and points
    // no higher: 20 of a total of 20 passes, 21 fails, and any points on an exam without a total
    // fail.
    if (entry.points && (!exam->second->totalPoints || *entry.points > *exam->second->totalPoints)) {
      invalid("points above the exam's total");
    }
  }
  for (const auto& grade : snapshot.termGrades) {
    if (!students.contains(grade.studentId) || !subjects.contains(grade.subjectId)) {
      invalid("a term grade of another class");
    }
  }
  std::unordered_set<std::int64_t> lessons;
  for (const auto& lesson : snapshot.lessons) {
    if (!subjects.contains(lesson.subjectId)) invalid("a lesson of another class");
    lessons.insert(lesson.id);
  }
  for (const auto& entry : snapshot.lessonEntries) {
    if (!lessons.contains(entry.lessonId) || !students.contains(entry.studentId)) {
      invalid("a lesson entry of another class");
    }
  }
}

}  // namespace vidaroradi::data
