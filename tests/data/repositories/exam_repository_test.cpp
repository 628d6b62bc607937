/*
 * Drives ExamRepository against a class with two students, one subject, one track and one exam,
 * all written directly so that no checkpoint exists before a test starts. Tests act through the
 * repository and check the stored rows with the fixture's read helpers: grade entries, the exam
 * row, term grades and checkpoint counts. They cover exam naming, creating, updating and removing
 * exams, and setting grades, points and absences, including taking back an absence. They also
 * cover validating the points key and total, switching grading modes, and refusing students or
 * subjects of another class. Many tests also check that a refused write adds no checkpoint.
 */
#include "data/repositories/exam_repository.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/checkpoints/class_snapshot.h"
#include "data/repositories/repository_fixture.h"
#include "domain/distribution.h"

namespace vidaroradi::data::testing {
namespace {

using domain::Grade;
using domain::GradeState;
using domain::GradingMode;
using domain::Tendency;

// A points key as lower fractions of the total for grades 1 to 5. With a total of 20, 18.5 (0.925)
// gives 1, 18 (0.9) gives 2, 10.5 (0.525) gives 4, and 0 gives 6.
const Bounds kStandard{0.92, 0.81, 0.67, 0.5, 0.3};

class ExamRepositoryTest : public RepositoryTest {
 protected:
  // Builds the shared data. directWrite bypasses the repository, so the class is neither
  // checkpointed nor covered when a test begins.
  void SetUp() override {
    RepositoryTest::SetUp();
    exams = std::make_unique<ExamRepository>(*db, *writer, clock());
    classId = addClass();
    anna = addStudent(classId, "Anna", "Adler");
    ben = addStudent(classId, "Ben", "Berg");
    directWrite([this](WriteContext& c) {
      subject = c.insert(SubjectPatch{.classId = classId, .name = "Mathe"});
      track = c.insert(TrackPatch{.subjectId = subject, .name = "Schriftlich"});
      exam = c.insert(ExamPatch{.trackId = track, .name = "1", .date = seconds(1'730'000'000)});
    });
  }
  void TearDown() override {
    exams.reset();
    RepositoryTest::TearDown();
  }

  // Puts the exam into points mode with the standard key, as an earlier run left it.
  void pointsMode(double total) {
    // Writes mode, total and bounds straight into the exam row without regrading any entries.
    directWrite([=, this](WriteContext& c) {
      c.updateById(exam, ExamPatch{.mode = GradingMode::points,
                                   .totalPoints = std::optional(total),
                                   .bounds = std::optional(kStandard)});
    });
  }
  // Inserts an entry directly and replaces any existing row for the same exam and student.
  // GradeEntry fields then follow this order: exam, student, state, grade, tendency, points.
  void putEntry(std::int64_t student, GradeState state, std::optional<int> grade, int tendency,
                std::optional<double> points) {
    directWrite([=, this](WriteContext& c) {
      c.insert(GradeEntryPatch{.examId = exam,
                               .studentId = student,
                               .state = state,
                               .grade = grade,
                               .tendency = tendency,
                               .points = points},
               WriteContext::OnConflict::replace);
    });
  }
  // Returns nothing when the student has no entry for the fixture's exam, which is how the tests
  // check that an entry was removed.
  std::optional<GradeEntry> entry(std::int64_t student) {
    return read([=, this](ReadContext& c) {
      return c.selectOne<GradeEntry>("WHERE exam_id = ? AND student_id = ?", exam, student);
    });
  }
  Exam examRow() {
    return *read([this](ReadContext& c) { return c.findById<Exam>(exam); });
  }
  std::int64_t entryCount() {
    return count("SELECT count(*) FROM grade_entries WHERE exam_id = " + std::to_string(exam));
  }

  std::unique_ptr<ExamRepository> exams;
  // Ids filled in by SetUp; zero only before it runs.
  std::int64_t classId = 0, anna = 0, ben = 0, subject = 0, track = 0, exam = 0;
};

// nextName returns one more than the largest exam name that is a whole non-negative number after
// trimming. A track with no such name gets "1".
TEST_F(ExamRepositoryTest, NextNameFollowsTheLargestNumericName) {
  std::int64_t empty = directWrite([this](WriteContext& c) {
    return c.insert(TrackPatch{.subjectId = subject, .name = "Leer"});
  });
  EXPECT_EQ(waitFor(exams->nextName(empty)), "1");

  struct Case {
    std::vector<std::string> names;
    std::string expected;
  };
  // Examples: " 3 " and "2" give 4, while "Test" is ignored. "KA 2" and "2b" do not count, so the
  // result is 1. The largest value counts, not the number of exams, so 1, 2, 7 give 8. "-5" is
  // ignored and the padded 9 gives 10. Leading zeros are read as numbers, so 0010 gives 11. The
  // very long names show that the increment is done on the digits, with no integer overflow.
  for (const auto& [names, expected] : std::vector<Case>{{{" 3 ", "Test", "2"}, "4"},
                                                         {{"Test", "KA 2", "2b"}, "1"},
                                                         {{"1", "2", "7"}, "8"},
                                                         {{"-5",
                                                           "\xC2\xA0"
                                                           "9\t"},
                                                          "10"},
                                                         // Beyond every integer type.
                                                         {{"9223372036854775807"},
                                                          "9223372036854775808"},
                                                         {{"99999999999999999999999", "3"},
                                                          "100000000000000000000000"},
                                                         {{"007", "0010", "-0"}, "11"}}) {
    // A fresh track for each case keeps the exams of earlier cases out of the result.
    std::int64_t t = directWrite([&, this](WriteContext& c) {
      std::int64_t id = c.insert(TrackPatch{.subjectId = subject, .name = "T"});
      for (const auto& name : names) {
        c.insert(ExamPatch{.trackId = id, .name = name, .date = seconds(1)});
      }
      return id;
    });
    EXPECT_EQ(waitFor(exams->nextName(t)), expected) << names.front();
  }
}

TEST_F(ExamRepositoryTest, CreateAndUpdate) {
  // Fixes the clock so that createdAt can be compared exactly.
  setNow(1'755'000'000);
  std::int64_t id = waitFor(exams->create(track, seconds(1'731'000'000), "KA 2"));
  Exam row = *read([id](ReadContext& c) { return c.findById<Exam>(id); });
  EXPECT_EQ(row.trackId, track);
  EXPECT_EQ(row.name, "KA 2");
  EXPECT_EQ(row.date, seconds(1'731'000'000));
  EXPECT_EQ(row.createdAt, seconds(1'755'000'000));
  // A new exam starts in direct grading with no total and no key.
  EXPECT_EQ(row.mode, GradingMode::direct);
  EXPECT_FALSE(row.totalPoints);
  EXPECT_FALSE(row.bounds);

  waitFor(exams->update(id, seconds(1'732'000'000), "KA 3"));
  row = *read([id](ReadContext& c) { return c.findById<Exam>(id); });
  EXPECT_EQ(row.name, "KA 3");
  EXPECT_EQ(row.date, seconds(1'732'000'000));
  // update changes name and date but keeps createdAt.
  EXPECT_EQ(row.createdAt, seconds(1'755'000'000));

  putEntry(anna, GradeState::graded, 2, 0, std::nullopt);
  // Removing the exam also removes its grade entries; only the exam created above remains.
  waitFor(exams->remove(exam));
  EXPECT_EQ(entryCount(), 0);
  EXPECT_EQ(count("SELECT count(*) FROM exams"), 1);
}

// Each result write replaces the whole entry, and a write of nothing deletes it.
TEST_F(ExamRepositoryTest, ResultsOverwriteTheWholeEntryAndNoneRemovesIt) {
  waitFor(exams->setGrade(exam, anna, Grade{2, Tendency::minus}));
  // A minus tendency is stored as 1; a plus, below, is stored as −1.
  EXPECT_EQ(entry(anna), (GradeEntry{exam, anna, GradeState::graded, 2, 1, std::nullopt}));
  waitFor(exams->setGrade(exam, anna, Grade{1, Tendency::plus}));
  EXPECT_EQ(entry(anna)->tendency, -1);

  // Marking absent clears the grade and sets tendency 0.
  waitFor(exams->setAbsent(exam, anna, true));
  EXPECT_EQ(entry(anna),
            (GradeEntry{exam, anna, GradeState::absent, std::nullopt, 0, std::nullopt}));

  // Clearing the absence removes the entry instead of leaving an empty one.
  waitFor(exams->setAbsent(exam, anna, false));
  EXPECT_FALSE(entry(anna));

  waitFor(exams->setGrade(exam, anna, Grade{3}));
  waitFor(exams->setGrade(exam, anna, std::nullopt));
  EXPECT_FALSE(entry(anna));

  pointsMode(20);
  // 19 of 20 is 0.95, at least 0.92, so the grade is 1 and the points are kept.
  waitFor(exams->setPoints(exam, ben, 19.0));
  EXPECT_EQ(entry(ben), (GradeEntry{exam, ben, GradeState::graded, 1, 0, 19.0}));
  waitFor(exams->setPoints(exam, ben, std::nullopt));
  EXPECT_FALSE(entry(ben));
}

// Marking absent answers what it replaced; putting that back works only while the mark
// stands, and grades the result as the exam is now.
TEST_F(ExamRepositoryTest, MarkAbsentAnswersTheReplacedEntryAndRestoreResultPutsItBack) {
  // With no earlier entry, markAbsent returns nothing but still writes the absence.
  EXPECT_EQ(waitFor(exams->markAbsent(exam, anna)), std::nullopt);
  EXPECT_EQ(entry(anna)->state, GradeState::absent);
  waitFor(exams->setAbsent(exam, anna, false));

  waitFor(exams->setGrade(exam, anna, Grade{2, Tendency::minus}));
  // The returned entry is the graded one that the absence replaced, so a caller can offer to take
  // the absence back.
  const auto previous = waitFor(exams->markAbsent(exam, anna));
  ASSERT_TRUE(previous);
  EXPECT_EQ(*previous, (GradeEntry{exam, anna, GradeState::graded, 2, 1, std::nullopt}));
  EXPECT_EQ(entry(anna),
            (GradeEntry{exam, anna, GradeState::absent, std::nullopt, 0, std::nullopt}));
  // Restoring succeeds only while the absence written by markAbsent is still there.
  EXPECT_TRUE(waitFor(exams->restoreResult(exam, anna, *previous)));
  EXPECT_EQ(entry(anna), previous);

  // Not absent any more (put back, or graded anew since): nothing is overwritten.
  EXPECT_FALSE(waitFor(exams->restoreResult(exam, anna, *previous)));
  waitFor(exams->markAbsent(exam, anna));
  waitFor(exams->setGrade(exam, anna, Grade{5}));
  // A grade given after the absence is not overwritten by the older result.
  EXPECT_FALSE(waitFor(exams->restoreResult(exam, anna, *previous)));
  EXPECT_EQ(entry(anna)->grade, 5);
  // An absence put "back" writes nothing either.
  waitFor(exams->markAbsent(exam, ben));
  // Restoring an entry that is itself an absence is refused, even while the student is absent.
  EXPECT_FALSE(waitFor(exams->restoreResult(
      exam, ben, GradeEntry{exam, ben, GradeState::absent, std::nullopt, 0, std::nullopt})));

  // Points are graded with the key as it is now; a grade does not fit points grading, nor
  // points above a lowered total.
  pointsMode(20);
  // In points mode with a total of 20.
  waitFor(exams->setPoints(exam, anna, 17.5));
  const auto points = waitFor(exams->markAbsent(exam, anna));
  ASSERT_TRUE(points && points->points == 17.5);
  directWrite([this](WriteContext& c) {
    c.updateById(exam, ExamPatch{.totalPoints = std::optional(40.0)});
  });
  // The total was raised to 40, so 17.5 now counts as 0.4375, between 0.3 and 0.5: grade 5, points
  // unchanged.
  EXPECT_TRUE(waitFor(exams->restoreResult(exam, anna, *points)));
  EXPECT_EQ(entry(anna), (GradeEntry{exam, anna, GradeState::graded, 5, 0, 17.5}));
  waitFor(exams->markAbsent(exam, anna));
  // previous holds only a grade, which cannot be restored into points grading.
  EXPECT_FALSE(waitFor(exams->restoreResult(exam, anna, *previous)));
  directWrite([this](WriteContext& c) {
    c.updateById(exam, ExamPatch{.totalPoints = std::optional(10.0)});
  });
  // The total is now 10, so 17.5 is out of range; the restore is refused and the absence stays.
  EXPECT_FALSE(waitFor(exams->restoreResult(exam, anna, *points)));
  EXPECT_EQ(entry(anna)->state, GradeState::absent);

  // Back in direct grading, points put back bring their grade, not their points.
  waitFor(exams->switchToDirect(exam));
  // In direct grading the restored grade 4 is kept and the 17.5 points are dropped.
  EXPECT_TRUE(waitFor(exams->restoreResult(
      exam, anna, GradeEntry{exam, anna, GradeState::graded, 4, 0, 17.5})));
  EXPECT_EQ(entry(anna), (GradeEntry{exam, anna, GradeState::graded, 4, 0, std::nullopt}));
}

// Points must be non-negative multiples of 0.5 no larger than the total. Accepted points are
// graded with kStandard out of 20, for example 10.5 → 0.525 → grade 4.
TEST_F(ExamRepositoryTest, PointsMustBeHalfStepsWithinTheTotal) {
  pointsMode(20);
  struct Case {
    double points;
    std::optional<int> grade;  // none: rejected
  };
  for (auto [points, grade] : std::vector<Case>{
           {10.5, 4}, {0, 6}, {20, 1}, {18.5, 1}, {18, 2}, {10.25, {}}, {20.5, {}}, {-0.5, {}}}) {
    SCOPED_TRACE(points);
    // failureOf gives the error message of a failed task and an empty string on success, so both
    // outcomes can be compared as text.
    std::string failure = failureOf(exams->setPoints(exam, anna, points));
    if (grade) {
      EXPECT_EQ(failure, "");
      EXPECT_EQ(entry(anna)->points, points);
      EXPECT_EQ(entry(anna)->grade, grade);
    } else {
      // The message shows the rejected value as formatted by numberText; the second call checks
      // the exception type.
      EXPECT_EQ(failure, "Invalid argument points: " + numberText(points));
      EXPECT_THROW(waitFor(exams->setPoints(exam, anna, points)), std::invalid_argument);
    }
  }
  // Rejected values never overwrite the entry, so the last success, 18, remains.
  EXPECT_EQ(entry(anna)->points, 18.0);  // the last accepted value
}

// A write refused for the exam's mode leaves no entry, takes no sessionStart checkpoint, and does
// not mark the class as covered.
TEST_F(ExamRepositoryTest, PointsNeedPointsModeAndAFailedWriteLeavesNoCheckpoint) {
  EXPECT_EQ(failureOf(exams->setPoints(exam, anna, 5.0)), "Exam is not in points mode");
  EXPECT_FALSE(entry(anna));
  EXPECT_EQ(sessionStarts(classId), 0);
  EXPECT_FALSE(writer->isCovered(classId));

  waitFor(exams->setGrade(exam, anna, Grade{2}));
  EXPECT_EQ(sessionStarts(classId), 1);
  // The checkpoint shows the class before this change: no entry yet.
  auto stored = waitFor(db->read([](ReadContext& c) { return c.select<Checkpoint>(); }));
  ASSERT_EQ(stored.size(), 1u);
  // The checkpoint is taken before the first real change, so its decoded snapshot holds no grade
  // entries yet.
  EXPECT_TRUE(ClassSnapshot::decode(stored.front().payload).gradeEntries.empty());
}

TEST_F(ExamRepositoryTest, LoweringTheTotalCutsPointsAndRegrades) {
  pointsMode(40);
  waitFor(exams->setPoints(exam, anna, 35.0));
  // 35 of 40 is 0.875, between 0.81 and 0.92: grade 2.
  EXPECT_EQ(entry(anna)->grade, 2);
  waitFor(exams->setAbsent(exam, ben, true));

  // The total drops to 30, so Anna's 35 is cut to 30. With the new key, 30/30 = 1.0 gives grade 1.
  // Ben's absence is untouched.
  waitFor(exams->setDistribution(exam, Bounds{0.9, 0.8, 0.7, 0.6, 0.5}, 30));
  EXPECT_EQ(examRow().totalPoints, 30.0);
  EXPECT_EQ(examRow().bounds, (Bounds{0.9, 0.8, 0.7, 0.6, 0.5}));
  EXPECT_EQ(examRow().mode, GradingMode::points);
  EXPECT_EQ(entry(anna), (GradeEntry{exam, anna, GradeState::graded, 1, 0, 30.0}));
  EXPECT_EQ(entry(ben)->state, GradeState::absent);

  // A stricter key on the same total regrades without touching the points.
  waitFor(exams->setDistribution(exam, Bounds{1.0, 0.99, 0.98, 0.97, 0.96}, 30));
  EXPECT_EQ(entry(anna)->grade, 1);
  waitFor(exams->setPoints(exam, anna, 28.5));
  // 28.5/30 = 0.95 is below the lowest bound of 0.96, so reapplying the same key regrades the
  // entry to 6.
  waitFor(exams->setDistribution(exam, Bounds{1.0, 0.99, 0.98, 0.97, 0.96}, 30));
  EXPECT_EQ(entry(anna), (GradeEntry{exam, anna, GradeState::graded, 6, 0, 28.5}));
}

TEST_F(ExamRepositoryTest, InvalidDistributionNamesItsProblemAndWritesNothing) {
  pointsMode(40);
  waitFor(exams->setPoints(exam, anna, 35.0));
  struct Case {
    Bounds bounds;
    double total;
    std::string code;
  };
  // The total must be positive and a multiple of 0.5. The key needs five bounds within 0 to 1 that
  // strictly decrease, so the repeated 0.8 fails as boundsOrder.
  for (const auto& [bounds, total, code] :
       std::vector<Case>{{kStandard, 0, "totalPoints"},
                         {kStandard, 10.25, "totalPoints"},
                         {Bounds{0.9, 0.8, 0.7, 0.6}, 30, "boundsLength"},
                         {Bounds{1.2, 0.8, 0.7, 0.6, 0.5}, 30, "boundsRange"},
                         {Bounds{0.9, 0.8, 0.8, 0.6, 0.5}, 30, "boundsOrder"}}) {
    EXPECT_EQ(failureOf(exams->setDistribution(exam, bounds, total)),
              "Invalid distribution: " + code);
  }
  // Every rejected case left both the exam and Anna's points as they were.
  EXPECT_EQ(examRow().totalPoints, 40.0);
  EXPECT_EQ(entry(anna)->points, 35.0);
}

// Switching to points drops direct grades and keeps absences. Switching back turns each points
// entry into its grade and clears total and key.
TEST_F(ExamRepositoryTest, SwitchingModesKeepsAbsencesAndTheRightValues) {
  putEntry(anna, GradeState::graded, 2, -1, std::nullopt);
  putEntry(ben, GradeState::absent, std::nullopt, 0, std::nullopt);

  waitFor(exams->switchToPoints(exam, Bounds{0.9, 0.8, 0.7, 0.6, 0.5}, 25));
  EXPECT_EQ(examRow().mode, GradingMode::points);
  EXPECT_EQ(examRow().totalPoints, 25.0);
  EXPECT_EQ(examRow().bounds, (Bounds{0.9, 0.8, 0.7, 0.6, 0.5}));
  EXPECT_FALSE(entry(anna));
  EXPECT_EQ(entry(ben)->state, GradeState::absent);

  // The key is {0.9, 0.8, 0.7, 0.6, 0.5}, so 0.64 falls between 0.6 and 0.7.
  waitFor(exams->setPoints(exam, anna, 16.0));  // 64 %: grade 4
  waitFor(exams->switchToDirect(exam));
  EXPECT_EQ(examRow().mode, GradingMode::direct);
  EXPECT_FALSE(examRow().totalPoints);
  EXPECT_FALSE(examRow().bounds);
  // The converted entry keeps only the grade, with tendency 0 and no points.
  EXPECT_EQ(entry(anna), (GradeEntry{exam, anna, GradeState::graded, 4, 0, std::nullopt}));
  EXPECT_EQ(entry(ben)->state, GradeState::absent);
}

TEST_F(ExamRepositoryTest, SwitchingToPointsValidatesTheGivenKeyBeforeDroppingGrades) {
  putEntry(anna, GradeState::graded, 2, -1, std::nullopt);
  // The cases break the key's order, its length, its range, or the half-step rule for the total.
  const std::pair<Bounds, double> invalid[] = {
      {Bounds{0.9, 0.95, 0.7, 0.6, 0.5}, 20}, {Bounds{0.9, 0.8, 0.7}, 20},
      {Bounds{1.2, 0.8, 0.7, 0.6, 0.5}, 20},  {Bounds{0.9, 0.8, 0.7, 0.6, 0.5}, 20.3}};
  for (const auto& [bounds, total] : invalid) {
    EXPECT_THAT(failureOf(exams->switchToPoints(exam, bounds, total)),
                ::testing::StartsWith("Invalid distribution: "));
  }
  EXPECT_EQ(examRow().mode, GradingMode::direct);
  EXPECT_EQ(entry(anna), (GradeEntry{exam, anna, GradeState::graded, 2, -1, std::nullopt}));
  // Validation happens before the checkpoint and before any grade is dropped, so Anna's grade and
  // tendency survive.
  EXPECT_EQ(count("SELECT count(*) FROM checkpoints"), 0);
}

TEST_F(ExamRepositoryTest, SwitchingToPointsWithoutKeyTakesTheDefaultPreset) {
  directWrite([](WriteContext& c) {
    // The clause "1 = 1" matches every preset row, which clears every default before one new
    // default is added.
    c.update(DistributionPresetPatch{.isDefault = false}, "1 = 1");
    c.insert(DistributionPresetPatch{
        .name = "Streng", .bounds = Bounds{0.95, 0.85, 0.75, 0.6, 0.4}, .isDefault = true});
  });
  putEntry(ben, GradeState::absent, std::nullopt, 0, std::nullopt);
  putEntry(anna, GradeState::graded, 3, 0, std::nullopt);
  // Without a key, switchToPoints takes the bounds of the preset marked as default.
  waitFor(exams->switchToPoints(exam, 30));
  EXPECT_EQ(examRow().bounds, (Bounds{0.95, 0.85, 0.75, 0.6, 0.4}));
  EXPECT_EQ(examRow().totalPoints, 30.0);
  EXPECT_EQ(entry(ben)->state, GradeState::absent);
  EXPECT_FALSE(entry(anna));

  // Without any default the built-in key applies.
  directWrite(
      [](WriteContext& c) { c.update(DistributionPresetPatch{.isDefault = false}, "1 = 1"); });
  waitFor(exams->switchToDirect(exam));
  waitFor(exams->switchToPoints(exam, 20));
  // With no preset marked default, the key falls back to domain::defaultBounds.
  EXPECT_EQ(examRow().bounds, Bounds(domain::defaultBounds.begin(), domain::defaultBounds.end()));

  // A total of 0 is refused, and the previous total of 20 stays.
  EXPECT_EQ(failureOf(exams->switchToPoints(exam, 0)), "Invalid distribution: totalPoints");
  EXPECT_EQ(examRow().totalPoints, 20.0);
}

// Term grades outside 1 to 6 are refused without a checkpoint. Later writes replace the grade for
// the same term, and nothing removes the row.
TEST_F(ExamRepositoryTest, TermGradesAreValidatedReplacedAndRemoved) {
  auto stored = [this] {
    return read([this](ReadContext& c) {
      return c.select<TermGrade>("WHERE student_id = ? AND subject_id = ? ORDER BY term DESC", anna,
                                 subject);
    });
  };
  for (int bad : {0, 7}) {
    EXPECT_EQ(failureOf(exams->setTermGrade(classId, anna, subject, domain::Term::midterm, bad)),
              "Invalid argument grade: " + std::to_string(bad));
  }
  EXPECT_TRUE(stored().empty());
  EXPECT_EQ(sessionStarts(classId), 0);

  waitFor(exams->setTermGrade(classId, anna, subject, domain::Term::midterm, 6));
  waitFor(exams->setTermGrade(classId, anna, subject, domain::Term::midterm, 2));
  waitFor(exams->setTermGrade(classId, anna, subject, domain::Term::finalTerm, 3));
  // Writing 6 and then 2 for the midterm leaves one row with 2.
  EXPECT_EQ(stored(), (std::vector<TermGrade>{{anna, subject, domain::Term::midterm, 2},
                                              {anna, subject, domain::Term::finalTerm, 3}}));
  // Three successful writes took a single sessionStart checkpoint.
  EXPECT_EQ(sessionStarts(classId), 1);

  waitFor(exams->setTermGrade(classId, anna, subject, domain::Term::midterm, std::nullopt));
  EXPECT_EQ(stored(), (std::vector<TermGrade>{{anna, subject, domain::Term::finalTerm, 3}}));
}

// The checkpoint belongs to the class that owns the exam's track, not to the fixture's class.
TEST_F(ExamRepositoryTest, WritesGoThroughTheClassOfTheExamsTrack) {
  std::int64_t otherClass = addClass("8a");
  std::int64_t otherStudent = addStudent(otherClass, "Cem", "Cakir");
  std::int64_t otherExam = directWrite([=](WriteContext& c) {
    auto s = c.insert(SubjectPatch{.classId = otherClass, .name = "Deutsch"});
    auto t = c.insert(TrackPatch{.subjectId = s, .name = "Aufsätze"});
    return c.insert(ExamPatch{.trackId = t, .name = "1", .date = seconds(1)});
  });

  waitFor(exams->setGrade(otherExam, otherStudent, Grade{1}));
  EXPECT_EQ(sessionStarts(otherClass), 1);
  EXPECT_EQ(sessionStarts(classId), 0);

  waitFor(exams->create(track, seconds(2), "2"));
  waitFor(exams->setAbsent(exam, anna, true));
  EXPECT_EQ(sessionStarts(classId), 1);
  // One checkpoint for each class: creating an exam on the track also started the fixture class's
  // session, and the absence added none.
  EXPECT_EQ(count("SELECT count(*) FROM checkpoints"), 2);
}

// Every result or term-grade write that names a student or subject outside the exam's class fails
// with a message naming the id and the class, even when it would only remove something.
TEST_F(ExamRepositoryTest, ResultsAndTermGradesOfAnotherClassAreRefused) {
  // Cem and Deutsch belong to 8a; the exam and Anna to 7b. Each write would change 8a
  // without 8a's own checkpoint.
  const std::int64_t otherClass = addClass("8a");
  const std::int64_t cem = addStudent(otherClass, "Cem", "Cakir");
  const std::int64_t german = directWrite([=](WriteContext& c) {
    return c.insert(SubjectPatch{.classId = otherClass, .name = "Deutsch"});
  });
  pointsMode(20);
  // An entry a foreign file may hold already: removing it is refused as well.
  putEntry(cem, GradeState::graded, 2, 0, 15.0);
  const std::string cemText = "Invalid argument studentId: " + std::to_string(cem) +
                              " is not in class " + std::to_string(classId);
  const std::string germanText = "Invalid argument subjectId: " + std::to_string(german) +
                                 " is not in class " + std::to_string(classId);
  // Each case builds its task lazily inside the loop, so every write is tried on its own.
  const std::pair<const char*, std::function<Task<void>()>> cases[] = {
      {"grade", [&] { return exams->setGrade(exam, cem, Grade{1}); }},
      {"no grade", [&] { return exams->setGrade(exam, cem, std::nullopt); }},
      {"points", [&] { return exams->setPoints(exam, cem, 10.0); }},
      {"no points", [&] { return exams->setPoints(exam, cem, std::nullopt); }},
      {"absent", [&] { return exams->setAbsent(exam, cem, true); }},
      {"not absent", [&] { return exams->setAbsent(exam, cem, false); }},
      {"term grade of a student",
       [&] { return exams->setTermGrade(classId, cem, subject, domain::Term::midterm, 2); }},
      {"term grade in a subject",
       [&] { return exams->setTermGrade(classId, anna, german, domain::Term::midterm, 2); }},
      {"no term grade",
       [&] { return exams->setTermGrade(classId, cem, subject, domain::Term::midterm, {}); }},
  };
  for (const auto& [label, write] : cases) {
    SCOPED_TRACE(label);
    const std::string failure = failureOf(write());
    // Which check fires first differs by case, so either message is accepted.
    EXPECT_TRUE(failure == cemText || failure == germanText) << failure;
  }
  // Cem's existing entry is untouched, and no term grade or checkpoint was written.
  EXPECT_EQ(entry(cem), (GradeEntry{exam, cem, GradeState::graded, 2, 0, 15.0}));
  EXPECT_EQ(entryCount(), 1);
  EXPECT_EQ(count("SELECT count(*) FROM term_grades"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM checkpoints"), 0);

  // The same writes for the class's own student and subject go through.
  waitFor(exams->setPoints(exam, anna, 10.0));
  waitFor(exams->setTermGrade(classId, anna, subject, domain::Term::midterm, 2));
  // Anna's new entry plus Cem's leftover one make two.
  EXPECT_EQ(entryCount(), 2);
}

// Every operation on the missing exam 999, or creating on the missing track 999, fails with
// NoSuchElementError before any checkpoint is taken.
TEST_F(ExamRepositoryTest, MissingExamOrTrackFailsBeforeAnyCheckpoint) {
  std::vector<Task<void>> tasks;
  tasks.push_back(exams->update(999, seconds(1), "X"));
  tasks.push_back(exams->remove(999));
  tasks.push_back(exams->setGrade(999, anna, Grade{1}));
  tasks.push_back(exams->setPoints(999, anna, 1.0));
  tasks.push_back(exams->setAbsent(999, anna, true));
  tasks.push_back(exams->switchToPoints(999, kStandard, 10));
  tasks.push_back(exams->switchToDirect(999));
  tasks.push_back(exams->setDistribution(999, kStandard, 10));
  for (auto& task : tasks) EXPECT_THROW(waitFor(task), NoSuchElementError);
  // create looks up the track rather than an exam, so it fails on the missing track id.
  EXPECT_THROW(waitFor(exams->create(999, seconds(1), "1")), NoSuchElementError);
  EXPECT_EQ(count("SELECT count(*) FROM checkpoints"), 0);
}

}  // namespace
}  // namespace vidaroradi::data::testing
