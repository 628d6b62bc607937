// The gradebook: display orders, participation, terms, averages, term grades, exam
// statistics, and its live rebuild.

#include "data/gradebook.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "data/class_data_fixture.h"
#include "data/live_value.h"
#include "data/repositories/checkpoint_repository.h"
#include "data/repositories/class_repository.h"

namespace vidaroradi::data::testing {
namespace {

using domain::GradeState;
using domain::Term;

// An exam dated before this time belongs to the midterm; one dated exactly at it does not.
constexpr std::int64_t kSecondHalf = 1'000'000;  // second_half_start, epoch seconds

// Every helper student belongs to class 1, the class of baseSnapshot. Giving deactivatedAt marks
// the student inactive from that time.
Student student(std::int64_t id, std::string first, std::string last,
                std::optional<std::int64_t> deactivatedAt = std::nullopt) {
  Student s;
  s.id = id;
  s.classId = 1;
  s.firstName = std::move(first);
  s.lastName = std::move(last);
  if (deactivatedAt) {
    s.active = false;
    s.deactivatedAt = at(*deactivatedAt);
  }
  return s;
}
Subject subject(std::int64_t id, std::string name, int position) {
  return {.id = id, .classId = 1, .name = std::move(name), .position = position};
}
Track track(std::int64_t id, std::int64_t subjectId, double weight, int position) {
  return {.id = id, .subjectId = subjectId, .name = "T", .weight = weight, .position = position};
}
// createdAt is when the exam was recorded, separate from its date. The default 0 places it before
// any leaving in these tests.
Exam exam(std::int64_t id, std::int64_t trackId, std::int64_t date, std::int64_t createdAt = 0) {
  return {.id = id, .trackId = trackId, .name = "E", .date = at(date), .createdAt = at(createdAt)};
}
GradeEntry graded(std::int64_t examId, std::int64_t studentId, int grade, int tendency = 0) {
  return {.examId = examId,
          .studentId = studentId,
          .state = GradeState::graded,
          .grade = grade,
          .tendency = tendency};
}
// An absent entry has no grade or tendency set.
GradeEntry absent(std::int64_t examId, std::int64_t studentId) {
  return {.examId = examId, .studentId = studentId, .state = GradeState::absent};
}

// A class whose second half starts at kSecondHalf and that holds nothing else; each test adds what
// it needs.
ClassSnapshot baseSnapshot() {
  ClassSnapshot s;
  s.schoolClass = {.id = 1, .name = "7b", .startYear = 2024, .secondHalfStart = at(kSecondHalf)};
  return s;
}

// Returns "last,first" for each student, in display order.
std::vector<std::string> lastNames(const Gradebook& book) {
  std::vector<std::string> names;
  for (const auto& s : book.students()) names.push_back(s.lastName + "," + s.firstName);
  return names;
}

TEST(GradebookOrder, SortsStudentsByNameInGermanOrder) {
  ClassSnapshot s = baseSnapshot();
  s.students = {student(1, "Eva", "Özdemir"),    student(2, "Ben", "meier"),
                student(3, "Tom", "Zander"),     student(4, "Anna", "MEIER"),
                student(5, "Ida", "\uFB01scher"),  // U+FB01: one unit above the surrogates
                student(6, "Lu", "\U0001F600"),     // a surrogate pair, D83D DE00
                student(7, "Jan", "Becker"),     student(8, "Jo", "Beck")};
  // In the expected order, the emoji comes first as a symbol before any letter, and Beck comes
  // before Becker. The ligature sorts as "fi" between Becker and MEIER, MEIER and meier sit side
  // by side regardless of case, and Ö counts as O, before Z.
  Gradebook book(s);
  // The ligature "ﬁ" as "fi"; a symbol before every letter.
  EXPECT_EQ(lastNames(book),
            (std::vector<std::string>{"\U0001F600,Lu", "Beck,Jo", "Becker,Jan", "\uFB01scher,Ida",
                                      "MEIER,Anna", "meier,Ben", "Özdemir,Eva", "Zander,Tom"}));
}

TEST(GradebookOrder, SortsSubjectsAndTracksByPositionAndExamsByDateThenId) {
  ClassSnapshot s = baseSnapshot();
  s.subjects = {subject(1, "Mathe", 2), subject(2, "Deutsch", 0), subject(3, "Kunst", 1)};
  s.tracks = {track(10, 1, 1, 1), track(11, 1, 1, 0), track(12, 2, 1, 0)};
  s.exams = {exam(103, 10, 500), exam(101, 11, 900), exam(102, 12, 500), exam(100, 10, 700)};
  Gradebook book(s);
  std::vector<std::int64_t> subjects, examIds;
  for (const auto& x : book.subjects()) subjects.push_back(x.id);
  for (const auto& x : book.exams()) examIds.push_back(x.id);
  // Subjects follow position: Deutsch (0), Kunst (1) and Mathe (2) give ids 2, 3 and 1.
  EXPECT_EQ(subjects, (std::vector<std::int64_t>{2, 3, 1}));
  EXPECT_EQ(book.tracks().back().position, 1);
  // Exams sort by date, ties by id: 102 and 103 share date 500, then 100 at 700 and 101 at 900.
  EXPECT_EQ(examIds, (std::vector<std::int64_t>{102, 103, 100, 101}));

  auto maths = *book.subject(1);
  ASSERT_EQ(book.tracksOf(maths).size(), 2u);
  // Within a subject, tracks follow position, so track 11 (position 0) comes before track 10.
  EXPECT_EQ(book.tracksOf(maths)[0].id, 11);
  ASSERT_EQ(book.examsOf(*book.track(10)).size(), 2u);
  // Track 10 holds exams 103 (date 500) and 100 (date 700), in that order.
  EXPECT_EQ(book.examsOf(*book.track(10))[0].id, 103);
  // Exam 101 sits in track 11, which belongs to subject 1.
  EXPECT_EQ(book.subjectOf(*book.exam(101)).name, "Mathe");
  EXPECT_FALSE(book.student(5));
  EXPECT_FALSE(book.exam(999));
  // An exam whose track 77 is not in the book throws out_of_range instead of yielding nothing.
  EXPECT_THROW(book.subjectOf(exam(5, 77, 0)), std::out_of_range);
}

TEST(GradebookParticipation, LeaversTakePartInExamsRecordedBeforeOrWithAnEntry) {
  ClassSnapshot s = baseSnapshot();
  s.subjects = {subject(1, "Mathe", 0)};
  s.tracks = {track(10, 1, 1, 0)};
  s.students = {student(1, "A", "Active"), student(2, "L", "Leaver", 5'000)};
  // Dated after he left but recorded before: he takes part. Dated before but recorded
  // after: he does not, unless he has an entry.
  s.exams = {exam(100, 10, 9'000, 4'999), exam(101, 10, 100, 5'000), exam(102, 10, 100, 6'000)};
  s.gradeEntries = {graded(102, 2, 3)};
  // The leaver was deactivated at 5000. Exam 100, recorded at 4999, counts for him; 101, recorded
  // exactly at 5000, does not, so recording must come strictly before leaving. 102, recorded at
  // 6000, counts only because of his entry.
  Gradebook book(s);
  const Student leaver = *book.student(2);  // a copy: the optional is a temporary
  EXPECT_TRUE(book.participates(leaver, *book.exam(100)));
  EXPECT_FALSE(book.participates(leaver, *book.exam(101)));
  EXPECT_TRUE(book.participates(leaver, *book.exam(102)));
  // Exam 101 has only the active student as a participant; exam 102 has both students.
  EXPECT_EQ(book.participants(*book.exam(101)).size(), 1u);
  EXPECT_EQ(book.participants(*book.exam(102)).size(), 2u);
  EXPECT_TRUE(book.participates(*book.student(1), *book.exam(101)));
}

// Mathe: written (weight 2) with a 2 in the first half and a 4 on the first day of the
// second; oral (weight 1) with a 3 in the first half.
class GradebookTerms : public ::testing::Test {
 protected:
  // A's written track has a 2 (exam 100, midterm) and a 4 (exam 101, dated exactly at kSecondHalf,
  // so final term only). A also has an oral 3, a 2 and a 3 in Deutsch, and only an absence in
  // Musik, whose weight is 0. B has only Deutsch: a 2 with tendency -1 and a 3 with tendency 1.
  // All stored term grades are A's: Mathe midterm 2, Mathe final 2, Musik final 4.
  GradebookTerms() {
    ClassSnapshot s = baseSnapshot();
    s.students = {student(1, "A", "A"), student(2, "B", "B")};
    s.subjects = {subject(1, "Mathe", 0), subject(2, "Deutsch", 1), subject(3, "Musik", 2)};
    s.tracks = {track(10, 1, 2, 0), track(11, 1, 1, 1), track(20, 2, 1, 0),
                track(30, 3, 0, 0)};
    s.exams = {exam(100, 10, kSecondHalf - 1), exam(101, 10, kSecondHalf),
               exam(110, 11, 10), exam(200, 20, 10), exam(201, 20, 20), exam(300, 30, 10)};
    s.gradeEntries = {graded(100, 1, 2), graded(101, 1, 4),  graded(110, 1, 3),
                      graded(200, 1, 2), graded(201, 1, 3),  absent(300, 1),
                      graded(200, 2, 2, -1), graded(201, 2, 3, 1)};
    s.termGrades = {{.studentId = 1, .subjectId = 1, .term = Term::midterm, .grade = 2},
                    {.studentId = 1, .subjectId = 1, .term = Term::finalTerm, .grade = 2},
                    {.studentId = 1, .subjectId = 3, .term = Term::finalTerm, .grade = 4}};
    book = std::make_unique<Gradebook>(s);
  }
  // Students sort by name, so A (id 1) comes first.
  const Student& a() const { return *book->students().data(); }
  Subject sub(std::int64_t id) const { return *book->subject(id); }
  std::unique_ptr<Gradebook> book;
};

TEST_F(GradebookTerms, MidtermCountsOnlyExamsBeforeTheSecondHalf) {
  auto written = *book->track(10);
  ASSERT_EQ(book->termExams(written, Term::midterm).size(), 1u);
  EXPECT_EQ(book->termExams(written, Term::midterm)[0].id, 100);
  // The final term takes every exam of the track, so both 100 and 101.
  EXPECT_EQ(book->termExams(written, Term::finalTerm).size(), 2u);

  EXPECT_DOUBLE_EQ(*book->trackAverage(a(), written), 3.0);  // all exams of the track
  // Midterm: (2·2 + 1·3) / 3; final: (2·3 + 1·3) / 3.
  EXPECT_NEAR(*book->subjectAverage(a(), sub(1), Term::midterm), 7.0 / 3.0, 1e-12);
  EXPECT_DOUBLE_EQ(*book->subjectAverage(a(), sub(1), Term::finalTerm), 3.0);
  // The midterm 7/3 ≈ 2.33 rounds to 2; the final 3.0 gives 3.
  EXPECT_EQ(book->suggestedTermGrade(a(), sub(1), Term::midterm), 2);
  EXPECT_EQ(book->suggestedTermGrade(a(), sub(1), Term::finalTerm), 3);
}

TEST_F(GradebookTerms, HalfwayAverageSuggestsTheBetterGradeAndTendenciesCount) {
  EXPECT_DOUBLE_EQ(*book->subjectAverage(a(), sub(2), Term::finalTerm), 2.5);
  // 2.5 lies halfway, and the suggestion is 2, the better grade.
  EXPECT_EQ(book->suggestedTermGrade(a(), sub(2), Term::finalTerm), 2);
  const Student& b = book->students()[1];
  // A tendency moves a grade by a third, rounded to two decimals: a 2 with -1 counts as 1.67 and a
  // 3 with +1 as 3.33, which average to 2.5.
  EXPECT_DOUBLE_EQ(*book->subjectAverage(b, sub(2), Term::finalTerm), (1.67 + 3.33) / 2);
}

TEST_F(GradebookTerms, StoredTermGradesOverrideSuggestions) {
  const Student& b = book->students()[1];
  struct Case {
    const Student* student;
    std::int64_t subject;
    Term term;
    std::optional<int> suggested;
    std::optional<int> effective;
    bool overridden;
  };
  // A case is overridden only when a stored grade differs from the suggestion or exists where
  // there is no suggestion. effective is the stored grade when there is one, else the suggestion.
  const Case cases[] = {
      {&a(), 1, Term::midterm, 2, 2, false},     // stored 2, suggested 2
      {&a(), 1, Term::finalTerm, 3, 2, true},    // stored 2, suggested 3
      {&a(), 3, Term::finalTerm, std::nullopt, 4, true},  // stored, no suggestion
      {&a(), 2, Term::finalTerm, 2, 2, false},   // nothing stored: the suggestion
      {&b, 1, Term::finalTerm, std::nullopt, std::nullopt, false},  // no grades at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.student->lastName + " subject " + std::to_string(c.subject));
    EXPECT_EQ(book->suggestedTermGrade(*c.student, sub(c.subject), c.term), c.suggested);
    EXPECT_EQ(book->effectiveTermGrade(*c.student, sub(c.subject), c.term), c.effective);
    EXPECT_EQ(book->isOverridden(*c.student, sub(c.subject), c.term), c.overridden);
    const TermGradeSummary summary = book->termGradeSummary(*c.student, sub(c.subject), c.term);
    EXPECT_EQ(summary.suggestion, c.suggested);
    EXPECT_EQ(summary.effective, c.effective);
    EXPECT_EQ(summary.overridden, c.overridden);
    // The summary carries the same four values as the separate calls.
    EXPECT_EQ(summary.average, book->subjectAverage(*c.student, sub(c.subject), c.term));
  }
  EXPECT_FALSE(book->subjectAverage(b, sub(1), Term::finalTerm));
  EXPECT_FALSE(book->subjectAverage(a(), sub(3), Term::finalTerm));  // weight 0, absent only
  // termGrade returns the stored record, which for Musik exists only in the final term.
  EXPECT_EQ(book->termGrade(a(), sub(3), Term::finalTerm)->grade, 4);
  EXPECT_FALSE(book->termGrade(a(), sub(3), Term::midterm));
}

TEST(GradebookStats, CountsGradesAbsencesAndMissingGradesOfParticipants) {
  ClassSnapshot s = baseSnapshot();
  s.subjects = {subject(1, "Mathe", 0)};
  s.tracks = {track(10, 1, 1, 0)};
  s.students = {student(1, "A", "A"), student(2, "B", "B"), student(3, "C", "C"),
                student(4, "D", "D"), student(5, "E", "E", 50)};  // E left before the exam
  s.exams = {exam(100, 10, 0, 100)};
  // The participants are A to D: E left at 50, before the exam was recorded at 100. The entry for
  // student 99 enters no figure, since that student is not in the class.
  s.gradeEntries = {graded(100, 1, 2, -1), graded(100, 2, 3), absent(100, 3),
                    {.examId = 100, .studentId = 99, .grade = 1}};  // not in the class
  Gradebook book(s);
  auto stats = book.examStats(*book.exam(100));
  EXPECT_EQ(stats.graded(), 2);
  EXPECT_EQ(stats.absent, 1);
  EXPECT_EQ(stats.notGraded, 1);  // D; E does not take part
  // A's 2 with tendency -1 counts as 1.67, and B's 3 as 3.0.
  EXPECT_NEAR(*stats.average, (1.67 + 3.0) / 2, 1e-12);
  // With grades 2 and 3, counts is indexed by grade minus one and ignores the tendency.
  EXPECT_EQ(stats.counts[1], 1);
  EXPECT_EQ(stats.counts[2], 1);

  // A stored tendency of -1 reads as Tendency::plus.
  EXPECT_EQ(Gradebook::gradeOf(book.entry(*book.exam(100), *book.student(1))),
            (domain::Grade{2, domain::Tendency::plus}));
  // An absent entry, like no entry at all, has no grade.
  EXPECT_FALSE(Gradebook::gradeOf(book.entry(*book.exam(100), *book.student(3))));
  EXPECT_FALSE(Gradebook::gradeOf(std::nullopt));
}

TEST(SubjectWithTracksShares, ShareIsTheWeightsPartOfTheTotal) {
  SubjectWithTracks weighted{subject(1, "M", 0), {track(1, 1, 2, 0), track(2, 1, 1, 1)}};
  EXPECT_DOUBLE_EQ(weighted.totalWeight(), 3.0);
  // The weights 2 and 1 give a total of 3, so track 1 takes 2/3.
  EXPECT_DOUBLE_EQ(weighted.share(weighted.tracks[0]), 2.0 / 3.0);
  SubjectWithTracks zero{subject(1, "M", 0), {track(1, 1, 0, 0), track(2, 1, 0, 1)}};
  // All-zero weights give a share of 0 rather than the NaN of 0/0.
  EXPECT_EQ(zero.share(zero.tracks[0]), 0.0);
  // A default-constructed subject with no tracks has a total weight of 0.
  EXPECT_EQ(SubjectWithTracks{}.totalWeight(), 0.0);
}

// ---- The live gradebook over a real database ---------------------------------------------

using WatchGradebookTest = ClassDataTest;

TEST_F(WatchGradebookTest, RebuildsOnChangesOfTheClassTablesOnly) {
  auto s = addSampleClass();
  // The watch delivers a loaded gradebook at once: the two sample students, with s.anna's
  // written-track average at (1.67 + 3.0) / 2.
  LiveValue<GradebookRef> live(watchGradebook(*db, s.classId));
  ASSERT_TRUE(live.value());
  EXPECT_EQ(live.value()->students().size(), 2u);
  EXPECT_EQ(live.value()->students()[0].lastName, "Özdemir");  // "Ö" as "O", before Z
  auto written = *live.value()->track(s.written);
  EXPECT_DOUBLE_EQ(*live.value()->trackAverage(*live.value()->student(s.anna), written),
                   (1.67 + 3.0) / 2);

  const int loaded = live.deliveries();
  // Sets s.anna's test1 entry to a plain 1, so her average becomes (1 + 3) / 2 = 2.0; test1 held
  // the 1.67.
  waitFor(db->write([&](WriteContext& c) {
    c.update(GradeEntryPatch{.grade = std::optional(1), .tendency = 0},
             "\"exam_id\" = ? AND \"student_id\" = ?", s.test1, s.anna);
  }));
  // One write, exactly one delivery.
  waitUntil([&] { return live.deliveries() == loaded + 1; });
  EXPECT_DOUBLE_EQ(*live.value()->trackAverage(*live.value()->student(s.anna), written), 2.0);

  // Checkpoints and presets are not the class's data.
  waitFor(checkpoints->create(s.classId, domain::CheckpointKind::manual));
  waitFor(db->write([](WriteContext& c) {
    c.insert(DistributionPresetPatch{.name = "Streng", .bounds = Bounds{0.95, 0.85, 0.7, 0.55, 0.4}});
  }));
  settle();
  // Neither write touches a table the watch follows, so the count stays at the single delivery
  // from the grade change.
  EXPECT_EQ(live.deliveries(), loaded + 1);
}

TEST_F(WatchGradebookTest, StoredTendencyOutsideTheScaleIsAnUngradedEntryNotABrokenClass) {
  // A foreign file: Cem's result in KA 2 carries tendency 7 (or -2), which no grade has.
  auto s = addSampleClass();
  // Each value is written straight into the database, past the repositories, as a file from
  // elsewhere could hold it.
  for (int tendency : {7, -2}) {
    SCOPED_TRACE(tendency);
    const std::int64_t cem = waitFor(db->write([&](WriteContext& c) {
      const auto id = c.insert(StudentPatch{.classId = s.classId, .firstName = "Cem", .lastName = "Cakir"});
      c.insert(GradeEntryPatch{.examId = s.test2,
                               .studentId = id,
                               .state = GradeState::graded,
                               .grade = std::optional(2),
                               .tendency = tendency});
      return id;
    }));
    const GradebookRef book =
        waitFor(db->read([&](ReadContext& c) { return loadGradebook(c, s.classId); }));
    ASSERT_TRUE(book);
    const Exam ka2 = *book->exam(s.test2);
    // The entry with a tendency outside the scale yields no grade instead of failing the class
    // load.
    EXPECT_FALSE(Gradebook::gradeOf(book->entry(ka2, *book->student(cem))));

    const auto stats = book->examStats(ka2);
    // The stats count that entry as not graded, and the average rests on s.anna's 3 alone.
    EXPECT_EQ(stats.graded(), 1);  // Anna's 3
    EXPECT_EQ(stats.notGraded, 1);
    EXPECT_EQ(stats.average, 3.0);
    const Track written = *book->track(s.written);
    EXPECT_DOUBLE_EQ(*book->trackAverage(*book->student(s.anna), written), (1.67 + 3.0) / 2);
    EXPECT_FALSE(book->trackAverage(*book->student(cem), written));
    const Subject maths = *book->subject(s.maths);
    EXPECT_FALSE(book->subjectAverage(*book->student(cem), maths, Term::finalTerm));
    // The class's other results still hold: s.anna's stored maths midterm grade remains effective.
    EXPECT_EQ(book->termGradeSummary(*book->student(s.anna), maths, Term::midterm).effective, 2);
    // Removing the inserted student lets the second tendency start from the same class.
    waitFor(db->write([&](WriteContext& c) { c.removeById<Student>(cem); }));
  }
}

TEST_F(WatchGradebookTest, DeletedClassYieldsNoneAndARestoredOneComesBack) {
  auto s = addSampleClass();
  ClassRepository classes(*db, *writer, *checkpoints);
  CheckpointRepository repository(*checkpoints, *writer);
  LiveValue<GradebookRef> live(watchGradebook(*db, s.classId));
  ASSERT_TRUE(live.value());

  // Removing the class turns the live value into null.
  waitFor(classes.remove(s.classId));
  waitUntil([&] { return live.value() == nullptr; });

  // The removal left a checkpoint of kind beforeDelete. Restoring it brings the class back under
  // its old id with both exams.
  auto beforeDelete = waitFor(db->read([&](ReadContext& c) {
    return c.selectOne<Checkpoint>("WHERE \"kind\" = 'beforeDelete'")->id;
  }));
  waitFor(repository.restore(beforeDelete));
  waitUntil([&] { return live.value() != nullptr; });
  EXPECT_EQ(live.value()->schoolClass().id, s.classId);
  EXPECT_EQ(live.value()->exams().size(), 2u);

  // An id that no class has yields null from the start.
  LiveValue<GradebookRef> missing(watchGradebook(*db, s.classId + 40));
  EXPECT_EQ(missing.value(), nullptr);
}

}  // namespace
}  // namespace vidaroradi::data::testing
