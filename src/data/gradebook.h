#pragma once

// The in-memory picture of one class that the class screens and the reports read: its rows
// in display order, grade entries and term grades by key, and the rules on top of them
// (who takes part in an exam, which exams count for a term, averages, suggested and
// effective term grades, exam statistics).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "data/checkpoints/class_snapshot.h"
#include "data/database/database.h"
#include "data/database/live_query.h"
#include "data/database/tables.h"
#include "data/repositories/subject_with_tracks.h"
#include "domain/enums.h"
#include "domain/exam_stats.h"
#include "domain/grade.h"

namespace vidaroradi::data {

// A student's standing in a subject for a term.
struct TermGradeSummary {
  std::optional<double> average;
  std::optional<int> suggestion;  // from the average
  std::optional<TermGrade> stored;
  std::optional<int> effective;   // the stored grade, else the suggestion
  bool overridden = false;        // stored and different from the suggestion
};

class Gradebook {
 public:
  // Sorts the snapshot's lists (students by name, subjects and tracks by position, exams by
  // date then id) and indexes its grade entries and term grades.
  explicit Gradebook(ClassSnapshot snapshot);

  const SchoolClass& schoolClass() const { return schoolClass_; }
  // Active and deactivated, by lower-cased last name, then first name (UTF-16 code units).
  const std::vector<Student>& students() const { return students_; }
  const std::vector<Subject>& subjects() const { return subjects_; }
  // The tracks of all subjects in one list, by position.
  const std::vector<Track>& tracks() const { return tracks_; }
  // The exams of all tracks in one list, by date, equal dates by id.
  const std::vector<Exam>& exams() const { return exams_; }

  std::optional<Student> student(std::int64_t id) const;
  std::optional<Subject> subject(std::int64_t id) const;
  std::optional<Track> track(std::int64_t id) const;
  std::optional<Exam> exam(std::int64_t id) const;

  // The subject of the exam's track. Throws std::out_of_range when the track or the subject
  // is not in this gradebook.
  Subject subjectOf(const Exam& exam) const;
  std::vector<Track> tracksOf(const Subject& subject) const;
  std::vector<Exam> examsOf(const Track& track) const;

  std::optional<GradeEntry> entry(const Exam& exam, const Student& student) const;
  // The grade of a graded entry with a grade; none otherwise, and none for an entry with a
  // stored tendency outside -1, 0, 1 (read as invalid, so not graded).
  static std::optional<domain::Grade> gradeOf(const std::optional<GradeEntry>& entry);

  // A student who left the class still takes part in the exams recorded before he left, and
  // in any later exam in which he has an entry.
  bool participates(const Student& student, const Exam& exam) const;
  std::vector<Student> participants(const Exam& exam) const;

  // The track's exams that count for the term: for the midterm those dated before the second
  // half-year starts, for the final term all of them.
  std::vector<Exam> termExams(const Track& track, domain::Term term) const;

  // The mean of the student's grades over all exams of the track.
  std::optional<double> trackAverage(const Student& student, const Track& track) const;
  // The weighted mean of the subject's track averages over the term's exams.
  std::optional<double> subjectAverage(const Student& student, const Subject& subject,
                                       domain::Term term) const;

  std::optional<TermGrade> termGrade(const Student& student, const Subject& subject,
                                     domain::Term term) const;
  std::optional<int> suggestedTermGrade(const Student& student, const Subject& subject,
                                        domain::Term term) const;
  // The stored term grade, else the suggestion.
  std::optional<int> effectiveTermGrade(const Student& student, const Subject& subject,
                                        domain::Term term) const;
  // A term grade is stored and differs from the suggestion (or there is none).
  bool isOverridden(const Student& student, const Subject& subject, domain::Term term) const;
  // All of the above from one computation of the average, for views showing many cells.
  TermGradeSummary termGradeSummary(const Student& student, const Subject& subject,
                                    domain::Term term) const;

  domain::ExamStats examStats(const Exam& exam) const;

 private:
  struct EntryKey {
    std::int64_t examId;
    std::int64_t studentId;
    bool operator==(const EntryKey&) const = default;
  };
  struct TermKey {
    std::int64_t studentId;
    std::int64_t subjectId;
    domain::Term term;
    bool operator==(const TermKey&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const EntryKey& key) const noexcept;
    std::size_t operator()(const TermKey& key) const noexcept;
  };

  std::vector<domain::Grade> gradesOf(const Student& student,
                                      const std::vector<Exam>& exams) const;

  SchoolClass schoolClass_;
  std::vector<Student> students_;
  std::vector<Subject> subjects_;
  std::vector<Track> tracks_;
  std::vector<Exam> exams_;
  std::unordered_map<EntryKey, GradeEntry, KeyHash> entries_;
  std::unordered_map<TermKey, TermGrade, KeyHash> termGrades_;
};

// A gradebook, or none (null) while the class does not exist. Shared, because a new one is
// built on every change and the views only read it.
using GradebookRef = std::shared_ptr<const Gradebook>;

// The gradebook of the class, loaded from a fresh snapshot at once and again after every
// change of "school_classes", "students", "subjects", "tracks", "exams", "grade_entries" or
// "term_grades" (one load at a time). None while the class does not exist; a restored class
// comes back with the next change. The lists are sorted and indexed on the worker.
std::shared_ptr<LiveQuery<GradebookRef>> watchGradebook(AppDatabase& database,
                                                        std::int64_t classId);

// Loads the gradebook once, on the worker (what every load of watchGradebook does).
GradebookRef loadGradebook(const ReadContext& context, std::int64_t classId);

}  // namespace vidaroradi::data
