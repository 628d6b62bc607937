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

  // This gradebook with the grade entries of the given exams replaced by `entries` (all of
  // those exams' rows as they are now; an exam without rows loses its entries), and the
  // term grades of the given subjects by `termGrades`. Everything else is shared with this
  // one, so a changed result costs the rows of one exam, not of the class.
  Gradebook patched(const std::vector<std::int64_t>& examIds,
                    const std::vector<GradeEntry>& entries,
                    const std::vector<std::int64_t>& subjectIds,
                    const std::vector<TermGrade>& termGrades) const;

  const SchoolClass& schoolClass() const { return rows_->schoolClass; }
  // Active and deactivated, by lower-cased last name, then first name (UTF-16 code units).
  const std::vector<Student>& students() const { return rows_->students; }
  const std::vector<Subject>& subjects() const { return rows_->subjects; }
  // The tracks of all subjects in one list, by position.
  const std::vector<Track>& tracks() const { return rows_->tracks; }
  // The exams of all tracks in one list, by date, equal dates by id.
  const std::vector<Exam>& exams() const { return rows_->exams; }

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

  // The same rows, entries and term grades (however they were built).
  bool operator==(const Gradebook& other) const;

 private:
  // The rows that only a full load changes, shared between a gradebook and its patches.
  struct Rows {
    SchoolClass schoolClass;
    std::vector<Student> students;
    std::vector<Subject> subjects;
    std::vector<Track> tracks;
    std::vector<Exam> exams;
  };
  struct TermKey {
    std::int64_t studentId;
    domain::Term term;
    bool operator==(const TermKey&) const = default;
  };
  struct TermKeyHash {
    std::size_t operator()(const TermKey& key) const noexcept;
  };
  // One exam's entries by student id; one subject's term grades by student and term.
  using ExamEntries = std::unordered_map<std::int64_t, GradeEntry>;
  using SubjectTermGrades = std::unordered_map<TermKey, TermGrade, TermKeyHash>;

  Gradebook() = default;
  const GradeEntry* findEntry(std::int64_t examId, std::int64_t studentId) const;
  std::vector<domain::Grade> gradesOf(const Student& student,
                                      const std::vector<Exam>& exams) const;

  std::shared_ptr<const Rows> rows_;
  std::unordered_map<std::int64_t, std::shared_ptr<const ExamEntries>> entries_;
  std::unordered_map<std::int64_t, std::shared_ptr<const SubjectTermGrades>> termGrades_;
};

// A gradebook, or none (null) while the class does not exist. Shared, because a new one is
// built on every change and the views only read it.
using GradebookRef = std::shared_ptr<const Gradebook>;

// The gradebook of the class, loaded from a fresh snapshot at once and brought up to date
// (updateGradebook) after every change of "school_classes", "students", "subjects",
// "tracks", "exams", "grade_entries" or "term_grades" (one load at a time). None while the
// class does not exist; a restored class comes back with the next change. The lists are
// sorted and indexed on the worker.
std::shared_ptr<LiveQuery<GradebookRef>> watchGradebook(AppDatabase& database,
                                                        std::int64_t classId);

// Loads the gradebook once, on the worker (what the first load of watchGradebook does).
GradebookRef loadGradebook(const ReadContext& context, std::int64_t classId);

// The gradebook after the changes, on the worker: when only grade entries and term grades
// changed and the writes said of which exams and subjects (a typed grade, an absence, a
// term grade), the current one patched with those exams' and subjects' rows read anew;
// after any other change of the class's tables a full load.
GradebookRef updateGradebook(const ReadContext& context, std::int64_t classId,
                             const GradebookRef& current, const ChangeSet& changes);

}  // namespace vidaroradi::data
