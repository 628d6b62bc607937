#include "data/gradebook.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <string>
#include <utility>

#include "data/text_order.h"
#include "domain/averages.h"

namespace vidaroradi::data {

namespace {

using domain::Term;

template <class Row>
std::optional<Row> findId(const std::vector<Row>& rows, std::int64_t id) {
  for (const Row& row : rows) {
    if (row.id == id) return row;
  }
  return std::nullopt;
}

template <class Row>
void sortByPosition(std::vector<Row>& rows) {
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row& a, const Row& b) { return a.position < b.position; });
}

// Lower-cased last name, then first name, compared by UTF-16 code units.
void sortByName(std::vector<Student>& students) {
  struct Keyed {
    std::u16string last;
    std::u16string first;
    std::size_t index;
  };
  std::vector<Keyed> keys;
  keys.reserve(students.size());
  for (std::size_t i = 0; i < students.size(); ++i) {
    keys.push_back({utf16Units(lowerCase(students[i].lastName)),
                    utf16Units(lowerCase(students[i].firstName)), i});
  }
  std::stable_sort(keys.begin(), keys.end(), [](const Keyed& a, const Keyed& b) {
    if (int byLast = a.last.compare(b.last); byLast != 0) return byLast < 0;
    return a.first < b.first;
  });
  std::vector<Student> sorted;
  sorted.reserve(students.size());
  for (const Keyed& key : keys) sorted.push_back(std::move(students[key.index]));
  students = std::move(sorted);
}

std::size_t mix(std::size_t seed, std::int64_t value) {
  return seed ^ (std::hash<std::int64_t>{}(value) + 0x9e3779b97f4a7c15ULL + (seed << 6) +
                 (seed >> 2));
}

}  // namespace

std::size_t Gradebook::KeyHash::operator()(const EntryKey& key) const noexcept {
  return mix(std::hash<std::int64_t>{}(key.examId), key.studentId);
}

std::size_t Gradebook::KeyHash::operator()(const TermKey& key) const noexcept {
  return mix(mix(std::hash<std::int64_t>{}(key.studentId), key.subjectId),
             static_cast<std::int64_t>(key.term));
}

Gradebook::Gradebook(ClassSnapshot snapshot)
    : schoolClass_(std::move(snapshot.schoolClass)),
      students_(std::move(snapshot.students)),
      subjects_(std::move(snapshot.subjects)),
      tracks_(std::move(snapshot.tracks)),
      exams_(std::move(snapshot.exams)) {
  sortByName(students_);
  sortByPosition(subjects_);
  sortByPosition(tracks_);
  std::sort(exams_.begin(), exams_.end(), [](const Exam& a, const Exam& b) {
    if (a.date != b.date) return a.date < b.date;
    return a.id < b.id;
  });
  entries_.reserve(snapshot.gradeEntries.size());
  for (GradeEntry& entry : snapshot.gradeEntries) {
    EntryKey key{entry.examId, entry.studentId};
    entries_.insert_or_assign(key, std::move(entry));
  }
  termGrades_.reserve(snapshot.termGrades.size());
  for (TermGrade& grade : snapshot.termGrades) {
    TermKey key{grade.studentId, grade.subjectId, grade.term};
    termGrades_.insert_or_assign(key, std::move(grade));
  }
}

std::optional<Student> Gradebook::student(std::int64_t id) const { return findId(students_, id); }
std::optional<Subject> Gradebook::subject(std::int64_t id) const { return findId(subjects_, id); }
std::optional<Track> Gradebook::track(std::int64_t id) const { return findId(tracks_, id); }
std::optional<Exam> Gradebook::exam(std::int64_t id) const { return findId(exams_, id); }

Subject Gradebook::subjectOf(const Exam& exam) const {
  auto trackRow = track(exam.trackId);
  if (!trackRow) {
    throw std::out_of_range("Track " + std::to_string(exam.trackId) + " is not in the gradebook");
  }
  auto subjectRow = subject(trackRow->subjectId);
  if (!subjectRow) {
    throw std::out_of_range("Subject " + std::to_string(trackRow->subjectId) +
                            " is not in the gradebook");
  }
  return *subjectRow;
}

std::vector<Track> Gradebook::tracksOf(const Subject& subject) const {
  std::vector<Track> result;
  for (const Track& track : tracks_) {
    if (track.subjectId == subject.id) result.push_back(track);
  }
  return result;
}

std::vector<Exam> Gradebook::examsOf(const Track& track) const {
  std::vector<Exam> result;
  for (const Exam& exam : exams_) {
    if (exam.trackId == track.id) result.push_back(exam);
  }
  return result;
}

std::optional<GradeEntry> Gradebook::entry(const Exam& exam, const Student& student) const {
  auto found = entries_.find(EntryKey{exam.id, student.id});
  if (found == entries_.end()) return std::nullopt;
  return found->second;
}

std::optional<domain::Grade> Gradebook::gradeOf(const std::optional<GradeEntry>& entry) {
  if (!entry || entry->state != domain::GradeState::graded || !entry->grade) {
    return std::nullopt;
  }
  // A tendency this program never writes (from a foreign file) makes the entry invalid, not
  // the whole class: it counts as not graded.
  if (entry->tendency < -1 || entry->tendency > 1) return std::nullopt;
  return domain::Grade{*entry->grade, domain::Tendency::fromOffset(entry->tendency)};
}

bool Gradebook::participates(const Student& student, const Exam& exam) const {
  if (!student.deactivatedAt) return true;
  // The exam's creation, not its date: what was recorded before he left.
  if (exam.createdAt < *student.deactivatedAt) return true;
  return entries_.contains(EntryKey{exam.id, student.id});
}

std::vector<Student> Gradebook::participants(const Exam& exam) const {
  std::vector<Student> result;
  for (const Student& student : students_) {
    if (participates(student, exam)) result.push_back(student);
  }
  return result;
}

std::vector<Exam> Gradebook::termExams(const Track& track, Term term) const {
  std::vector<Exam> result = examsOf(track);
  if (term == Term::midterm) {
    std::erase_if(result, [&](const Exam& exam) {
      return !(exam.date < schoolClass_.secondHalfStart);
    });
  }
  return result;
}

std::vector<domain::Grade> Gradebook::gradesOf(const Student& student,
                                               const std::vector<Exam>& exams) const {
  std::vector<domain::Grade> grades;
  for (const Exam& exam : exams) {
    if (auto grade = gradeOf(entry(exam, student))) grades.push_back(*grade);
  }
  return grades;
}

std::optional<double> Gradebook::trackAverage(const Student& student, const Track& track) const {
  std::vector<domain::Grade> grades = gradesOf(student, termExams(track, Term::finalTerm));
  std::vector<double> values;
  values.reserve(grades.size());
  for (const domain::Grade& grade : grades) values.push_back(grade.numeric());
  return domain::mean(values);
}

std::optional<double> Gradebook::subjectAverage(const Student& student, const Subject& subject,
                                                Term term) const {
  std::vector<domain::WeightedTrack> weighted;
  for (const Track& track : tracksOf(subject)) {
    weighted.push_back({track.weight, gradesOf(student, termExams(track, term))});
  }
  return domain::subjectAverage(weighted);
}

std::optional<TermGrade> Gradebook::termGrade(const Student& student, const Subject& subject,
                                              Term term) const {
  auto found = termGrades_.find(TermKey{student.id, subject.id, term});
  if (found == termGrades_.end()) return std::nullopt;
  return found->second;
}

std::optional<int> Gradebook::suggestedTermGrade(const Student& student, const Subject& subject,
                                                 Term term) const {
  auto average = subjectAverage(student, subject, term);
  if (!average) return std::nullopt;
  return domain::suggestFullGrade(*average);
}

std::optional<int> Gradebook::effectiveTermGrade(const Student& student, const Subject& subject,
                                                 Term term) const {
  if (auto stored = termGrade(student, subject, term)) return stored->grade;
  return suggestedTermGrade(student, subject, term);
}

bool Gradebook::isOverridden(const Student& student, const Subject& subject, Term term) const {
  auto stored = termGrade(student, subject, term);
  if (!stored) return false;
  return std::optional<int>(stored->grade) != suggestedTermGrade(student, subject, term);
}

TermGradeSummary Gradebook::termGradeSummary(const Student& student, const Subject& subject,
                                             Term term) const {
  TermGradeSummary summary;
  summary.average = subjectAverage(student, subject, term);
  if (summary.average) summary.suggestion = domain::suggestFullGrade(*summary.average);
  summary.stored = termGrade(student, subject, term);
  summary.effective = summary.stored ? std::optional<int>(summary.stored->grade) : summary.suggestion;
  summary.overridden =
      summary.stored && std::optional<int>(summary.stored->grade) != summary.suggestion;
  return summary;
}

domain::ExamStats Gradebook::examStats(const Exam& exam) const {
  std::vector<domain::Grade> grades;
  int absent = 0;
  int notGraded = 0;
  for (const Student& student : students_) {
    if (!participates(student, exam)) continue;
    auto found = entry(exam, student);
    if (found && found->state == domain::GradeState::absent) {
      ++absent;
    } else if (auto grade = gradeOf(found)) {
      grades.push_back(*grade);
    } else {
      ++notGraded;
    }
  }
  return domain::ExamStats::from(grades, absent, notGraded);
}

GradebookRef loadGradebook(const ReadContext& context, std::int64_t classId) {
  if (!context.findById<SchoolClass>(classId)) return nullptr;
  return std::make_shared<const Gradebook>(ClassSnapshot::capture(context, classId));
}

std::shared_ptr<LiveQuery<GradebookRef>> watchGradebook(AppDatabase& database,
                                                        std::int64_t classId) {
  return watch(database.shared_from_this(),
               {tables::schoolClasses, tables::students,
                tables::subjects, tables::tracks,
                tables::exams, tables::gradeEntries,
                tables::termGrades},
               [classId](ReadContext& context) { return loadGradebook(context, classId); });
}

}  // namespace vidaroradi::data
