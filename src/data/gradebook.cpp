/*
 * Holds an immutable in-memory copy of one class's grades and derives averages, suggested and
 * effective term grades and exam statistics from it. The constructor moves the class rows into one
 * shared Rows block and sorts them. It also groups grade entries by exam and term grades by
 * subject into maps of shared pointers. `patched` copies those pointers and replaces only the
 * listed exams and subjects, so an update shares everything else with the previous Gradebook.
 * updateGradebook chooses between a full reload, a patch and returning the current book, based on
 * the tables and scopes a ChangeSet names. watchGradebook wires both paths into a LiveQuery.
 */
#include "data/gradebook.h"

#include <algorithm>
#include <numeric>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

#include "data/database/select_in.h"
#include "data/student_order.h"
#include "data/text_order.h"
#include "domain/averages.h"

namespace vidaroradi::data {

namespace {

using domain::Term;

// Linear scan that returns a copy of the first row with that id, or none.
template <class Row>
std::optional<Row> findId(const std::vector<Row>& rows, std::int64_t id) {
  for (const Row& row : rows) {
    if (row.id == id) return row;
  }
  return std::nullopt;
}

// Stable, so rows with equal positions keep the order they came in.
template <class Row>
void sortByPosition(std::vector<Row>& rows) {
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row& a, const Row& b) { return a.position < b.position; });
}

// Combines a seed with a further value; swapping the two values generally gives a different hash.
std::size_t mix(std::size_t seed, std::int64_t value) {
  return seed ^ (std::hash<std::int64_t>{}(value) + 0x9e3779b97f4a7c15ULL + (seed << 6) +
                 (seed >> 2));
}

}  // namespace

// Hashes the student id, then mixes in the term as an integer, so the same student's midterm and
// final term grades land in different buckets.
std::size_t Gradebook::TermKeyHash::operator()(const TermKey& key) const noexcept {
  return mix(std::hash<std::int64_t>{}(key.studentId), static_cast<std::int64_t>(key.term));
}

Gradebook::Gradebook(ClassSnapshot snapshot) {
  auto rows = std::make_shared<Rows>();
  rows->schoolClass = std::move(snapshot.schoolClass);
  rows->students = std::move(snapshot.students);
  rows->subjects = std::move(snapshot.subjects);
  rows->tracks = std::move(snapshot.tracks);
  rows->exams = std::move(snapshot.exams);
  sortByName(rows->students);
  sortByPosition(rows->subjects);
  sortByPosition(rows->tracks);
  // Date first, then id, so exams on the same day always come in the same order; examsOf and
  // termExams return them in this order.
  std::sort(rows->exams.begin(), rows->exams.end(), [](const Exam& a, const Exam& b) {
    if (a.date != b.date) return a.date < b.date;
    return a.id < b.id;
  });
  rows_ = std::move(rows);

  std::unordered_map<std::int64_t, std::shared_ptr<ExamEntries>> entries;
  for (GradeEntry& entry : snapshot.gradeEntries) {
    auto& exam = entries[entry.examId];
    if (!exam) exam = std::make_shared<ExamEntries>();
    const std::int64_t studentId = entry.studentId;
    // A later entry for the same exam and student replaces an earlier one. The student id is
    // copied first because the entry is moved into the map.
    exam->insert_or_assign(studentId, std::move(entry));
  }
  for (auto& [examId, exam] : entries) entries_.emplace(examId, std::move(exam));
  std::unordered_map<std::int64_t, std::shared_ptr<SubjectTermGrades>> termGrades;
  for (TermGrade& grade : snapshot.termGrades) {
    auto& subject = termGrades[grade.subjectId];
    if (!subject) subject = std::make_shared<SubjectTermGrades>();
    const TermKey key{grade.studentId, grade.term};
    subject->insert_or_assign(key, std::move(grade));
  }
  for (auto& [subjectId, subject] : termGrades) termGrades_.emplace(subjectId, std::move(subject));
}

Gradebook Gradebook::patched(const std::vector<std::int64_t>& examIds,
                             const std::vector<GradeEntry>& entries,
                             const std::vector<std::int64_t>& subjectIds,
                             const std::vector<TermGrade>& termGrades) const {
  // The copy starts by sharing rows_ and every per-exam and per-subject map with this book; only
  // what the loops below replace is new.
  Gradebook next;
  next.rows_ = rows_;
  next.entries_ = entries_;
  next.termGrades_ = termGrades_;
  std::unordered_map<std::int64_t, std::shared_ptr<ExamEntries>> freshEntries;
  // Each listed exam starts from an empty map, so entries deleted from the database disappear.
  // Entries for exams that are not listed are ignored.
  for (std::int64_t examId : examIds) freshEntries[examId] = std::make_shared<ExamEntries>();
  for (const GradeEntry& entry : entries) {
    auto exam = freshEntries.find(entry.examId);
    if (exam != freshEntries.end()) exam->second->insert_or_assign(entry.studentId, entry);
  }
  for (auto& [examId, exam] : freshEntries) {
    // An exam left without entries is removed, as a fresh load never creates a map for it. This
    // keeps operator== true between a patched book and a newly loaded one.
    if (exam->empty()) next.entries_.erase(examId);
    else next.entries_.insert_or_assign(examId, std::move(exam));
  }
  std::unordered_map<std::int64_t, std::shared_ptr<SubjectTermGrades>> freshTermGrades;
  for (std::int64_t subjectId : subjectIds) {
    freshTermGrades[subjectId] = std::make_shared<SubjectTermGrades>();
  }
  for (const TermGrade& grade : termGrades) {
    auto subject = freshTermGrades.find(grade.subjectId);
    if (subject != freshTermGrades.end()) {
      subject->second->insert_or_assign(TermKey{grade.studentId, grade.term}, grade);
    }
  }
  for (auto& [subjectId, subject] : freshTermGrades) {
    if (subject->empty()) next.termGrades_.erase(subjectId);
    else next.termGrades_.insert_or_assign(subjectId, std::move(subject));
  }
  return next;
}

// Compares contents, not pointers: two books that share nothing are equal when their rows and
// every map entry match.
bool Gradebook::operator==(const Gradebook& other) const {
  const auto sameRows = [](const Rows& a, const Rows& b) {
    return a.schoolClass == b.schoolClass && a.students == b.students &&
           a.subjects == b.subjects && a.tracks == b.tracks && a.exams == b.exams;
  };
  const auto sameMaps = [](const auto& a, const auto& b) {
    if (a.size() != b.size()) return false;
    for (const auto& [key, value] : a) {
      auto found = b.find(key);
      if (found == b.end() || !(*found->second == *value)) return false;
    }
    return true;
  };
  return sameRows(*rows_, *other.rows_) && sameMaps(entries_, other.entries_) &&
         sameMaps(termGrades_, other.termGrades_);
}

std::optional<Student> Gradebook::student(std::int64_t id) const {
  return findId(rows_->students, id);
}
std::optional<Subject> Gradebook::subject(std::int64_t id) const {
  return findId(rows_->subjects, id);
}
std::optional<Track> Gradebook::track(std::int64_t id) const { return findId(rows_->tracks, id); }
std::optional<Exam> Gradebook::exam(std::int64_t id) const { return findId(rows_->exams, id); }

// Throws std::out_of_range when the exam's track, or that track's subject, is not in this book.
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
  for (const Track& track : rows_->tracks) {
    if (track.subjectId == subject.id) result.push_back(track);
  }
  return result;
}

std::vector<Exam> Gradebook::examsOf(const Track& track) const {
  std::vector<Exam> result;
  for (const Exam& exam : rows_->exams) {
    if (exam.trackId == track.id) result.push_back(exam);
  }
  return result;
}

// The pointer goes into a shared map and stays valid while this book, or another that shares the
// map, exists.
const GradeEntry* Gradebook::findEntry(std::int64_t examId, std::int64_t studentId) const {
  auto exam = entries_.find(examId);
  if (exam == entries_.end()) return nullptr;
  auto found = exam->second->find(studentId);
  return found == exam->second->end() ? nullptr : &found->second;
}

std::optional<GradeEntry> Gradebook::entry(const Exam& exam, const Student& student) const {
  const GradeEntry* found = findEntry(exam.id, student.id);
  if (!found) return std::nullopt;
  return *found;
}

// Only a graded entry with a grade value gives a Grade; absent, missing or ungraded entries give
// none.
std::optional<domain::Grade> Gradebook::gradeOf(const std::optional<GradeEntry>& entry) {
  if (!entry || entry->state != domain::GradeState::graded || !entry->grade) {
    return std::nullopt;
  }
  // A tendency this program never writes (from a foreign file) makes the entry invalid, not
  // the whole class: it counts as not graded.
  if (entry->tendency < -1 || entry->tendency > 1) return std::nullopt;
  return domain::Grade{*entry->grade, domain::Tendency::fromOffset(entry->tendency)};
}

// An active student takes part in every exam. A deactivated one takes part in exams created before
// the deactivation, and in later ones only where an entry exists for them.
bool Gradebook::participates(const Student& student, const Exam& exam) const {
  if (!student.deactivatedAt) return true;
  // The exam's creation, not its date: what was recorded before he left.
  if (exam.createdAt < *student.deactivatedAt) return true;
  return findEntry(exam.id, student.id) != nullptr;
}

std::vector<Student> Gradebook::participants(const Exam& exam) const {
  std::vector<Student> result;
  for (const Student& student : rows_->students) {
    if (participates(student, exam)) result.push_back(student);
  }
  return result;
}

std::vector<Exam> Gradebook::termExams(const Track& track, Term term) const {
  std::vector<Exam> result = examsOf(track);
  // Midterm keeps only exams dated before the second half starts; the final term keeps every exam
  // of the track.
  if (term == Term::midterm) {
    std::erase_if(result, [&](const Exam& exam) {
      return !(exam.date < rows_->schoolClass.secondHalfStart);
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

// Always over the whole year: the unweighted mean of the numeric values of the graded exams.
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
    // A track with no grades is still passed on, with an empty list, together with its weight;
    // domain::subjectAverage decides how that counts.
    weighted.push_back({track.weight, gradesOf(student, termExams(track, term))});
  }
  return domain::subjectAverage(weighted);
}

std::optional<TermGrade> Gradebook::termGrade(const Student& student, const Subject& subject,
                                              Term term) const {
  auto grades = termGrades_.find(subject.id);
  if (grades == termGrades_.end()) return std::nullopt;
  auto found = grades->second->find(TermKey{student.id, term});
  if (found == grades->second->end()) return std::nullopt;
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
  // A stored term grade always wins over the suggestion.
  if (auto stored = termGrade(student, subject, term)) return stored->grade;
  return suggestedTermGrade(student, subject, term);
}

bool Gradebook::isOverridden(const Student& student, const Subject& subject, Term term) const {
  auto stored = termGrade(student, subject, term);
  if (!stored) return false;
  // std::optional compares a value with an empty optional as unequal. A stored grade without any
  // average, hence without a suggestion, therefore counts as overridden.
  return std::optional<int>(stored->grade) != suggestedTermGrade(student, subject, term);
}

// Gives the same results as the separate calls, but computes the subject average only once.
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
  for (const Student& student : rows_->students) {
    if (!participates(student, exam)) continue;
    const GradeEntry* found = findEntry(exam.id, student.id);
    // Absence is checked first, whatever grade the entry holds. Participants without an entry, or
    // whose entry gives no valid grade, count as not graded.
    if (found && found->state == domain::GradeState::absent) {
      ++absent;
    } else if (auto grade = gradeOf(found ? std::optional<GradeEntry>(*found) : std::nullopt)) {
      grades.push_back(*grade);
    } else {
      ++notGraded;
    }
  }
  return domain::ExamStats::from(grades, absent, notGraded);
}

GradebookRef loadGradebook(const ReadContext& context, std::int64_t classId) {
  // An unknown class gives a null reference instead of an empty gradebook.
  if (!context.findById<SchoolClass>(classId)) return nullptr;
  return std::make_shared<const Gradebook>(ClassSnapshot::captureGrades(context, classId));
}

GradebookRef updateGradebook(const ReadContext& context, std::int64_t classId,
                             const GradebookRef& current, const ChangeSet& changes) {
  if (!current) return loadGradebook(context, classId);
  // A change to any parent table may add, remove or reorder rows, so the class is loaded again in
  // full.
  for (std::string_view table : {tables::schoolClasses, tables::students, tables::subjects,
                                 tables::tracks, tables::exams}) {
    if (changes.contains(table)) return loadGradebook(context, classId);
  }
  // The changed parents that belong to this class; a write elsewhere leaves it as it is.
  const auto ofThisClass = [&](std::string_view table, const auto& rows) {
    std::vector<std::int64_t> ids;
    // Used only after the table's scopes were checked to exist.
    const std::set<std::int64_t>* scopes = changes.scopes(table);
    for (const auto& row : rows) {
      if (scopes->contains(row.id)) ids.push_back(row.id);
    }
    return ids;
  };
  std::vector<std::int64_t> examIds;
  std::vector<std::int64_t> subjectIds;
  if (changes.contains(tables::gradeEntries)) {
    // A change without scopes does not say which exams changed, so only a full reload is certain
    // to be current.
    if (!changes.scopes(tables::gradeEntries)) return loadGradebook(context, classId);
    examIds = ofThisClass(tables::gradeEntries, current->exams());
  }
  if (changes.contains(tables::termGrades)) {
    if (!changes.scopes(tables::termGrades)) return loadGradebook(context, classId);
    subjectIds = ofThisClass(tables::termGrades, current->subjects());
  }
  // No change touched this class: the same book is returned and nothing is read.
  if (examIds.empty() && subjectIds.empty()) return current;
  // Only the entries of the changed exams and the term grades of the changed subjects are read
  // again and patched in.
  return std::make_shared<const Gradebook>(
      current->patched(examIds, selectWhereIn<GradeEntry>(context, "exam_id", examIds),
                       subjectIds, selectWhereIn<TermGrade>(context, "subject_id", subjectIds)));
}

std::shared_ptr<LiveQuery<GradebookRef>> watchGradebook(AppDatabase& database,
                                                        std::int64_t classId) {
  // The list of tables watched matches the tables that updateGradebook examines, so every change
  // that can affect the book reaches it.
  return LiveQuery<GradebookRef>::create(
      database.shared_from_this(),
      {std::string(tables::schoolClasses), std::string(tables::students),
       std::string(tables::subjects), std::string(tables::tracks), std::string(tables::exams),
       std::string(tables::gradeEntries), std::string(tables::termGrades)},
      [classId](ReadContext& context) { return loadGradebook(context, classId); },
      [classId](ReadContext& context, const GradebookRef& current, const ChangeSet& changes) {
        return updateGradebook(context, classId, current, changes);
      });
}

}  // namespace vidaroradi::data
