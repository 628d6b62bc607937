/*
 * Tests LessonRepository against a fixture class holding two students, one subject and one track
 * of that subject. Lessons are created through the repository, and each test waits on the returned
 * tasks. The tests then check either the raw `lesson_entries` rows or the class-wide lesson record
 * loaded afresh. They cover school-year bounds, per-student entry fields and their limits, mark
 * suggestions and attendance totals, deactivated students, taking marks over into an exam, the
 * session-start checkpoint, and snapshot encoding.
 */
#include "data/repositories/lesson_repository.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/checkpoints/class_snapshot.h"
#include "data/lesson_record.h"
#include "data/repositories/repository_fixture.h"

namespace vidaroradi::data::testing {
namespace {

using domain::Attendance;
using domain::LessonMark;
using domain::Term;

// The school year 2024/25: 1 August 2024 to 31 July 2025, second half from 1 February 2025.
constexpr std::int64_t kOctober = 1'730'000'000;   // 27 October 2024
constexpr std::int64_t kNovember = 1'731'000'000;  // 7 November 2024
constexpr std::int64_t kMarch = 1'741'000'000;     // 3 March 2025

// Each test starts from a fresh class with Anna and Ben, the subject "Mathe" and its track
// "Mitarbeit".
class LessonRepositoryTest : public RepositoryTest {
 protected:
  void SetUp() override {
    RepositoryTest::SetUp();
    // The repository is built from the base fixture's database, writer and clock.
    lessons = std::make_unique<LessonRepository>(*db, *writer, clock());
    classId = addClass();
    anna = addStudent(classId, "Anna", "Adler");
    ben = addStudent(classId, "Ben", "Berg");
    // The subject and track are inserted directly, without the repository, so their ids are known
    // before any test step runs.
    directWrite([this](WriteContext& c) {
      subject = c.insert(SubjectPatch{.classId = classId, .name = "Mathe"});
      oral = c.insert(TrackPatch{.subjectId = subject, .name = "Mitarbeit"});
    });
  }
  void TearDown() override {
    // The repository is released before the base fixture tears down the database and writer it was
    // built from.
    lessons.reset();
    RepositoryTest::TearDown();
  }

  // Waits for the created lesson and returns its id; `hours` defaults to a single lesson.
  std::int64_t lessonOn(std::int64_t date, int hours = 1) {
    return waitFor(lessons->create(subject, seconds(date), hours));
  }
  // Loads the whole class's lesson record afresh, so each call sees every change made so far.
  LessonRecordRef record() {
    return read([this](ReadContext& c) { return loadLessonRecord(c, classId); });
  }
  std::vector<LessonEntry> entries() {
    return read([](ReadContext& c) {
      // The fixed order lets the tests compare whole vectors and index rows by position.
      return c.select<LessonEntry>("ORDER BY \"lesson_id\", \"student_id\"");
    });
  }

  std::unique_ptr<LessonRepository> lessons;
  std::int64_t classId = 0, anna = 0, ben = 0, subject = 0, oral = 0;
};

// Two lessons on the same date are both kept, and dates outside the class's school year are
// refused on create and on update.
TEST_F(LessonRepositoryTest, LessonsLieInTheSchoolYearAndTwoMayShareADay) {
  const auto first = lessonOn(kOctober);
  const auto second = lessonOn(kOctober, 2);
  EXPECT_NE(first, second);
  EXPECT_EQ(record()->lessonsOf(subject).size(), 2u);

  const std::int64_t before = 1'722'000'000;  // 26 July 2024: the year before
  const std::int64_t after = 1'754'100'000;   // 2 August 2025: the next year
  EXPECT_THROW(waitFor(lessons->create(subject, seconds(before), 1)),
               LessonOutsideSchoolYearError);
  EXPECT_THROW(waitFor(lessons->create(subject, seconds(after), 1)),
               LessonOutsideSchoolYearError);
  EXPECT_THROW(waitFor(lessons->update(first, seconds(after), 1)), LessonOutsideSchoolYearError);
  // An hours value of 3 throws at the call itself, before any task exists to wait for.
  EXPECT_THROW(lessons->create(subject, seconds(kOctober), 3), std::invalid_argument);
  // Only the two valid lessons exist, so the refused creates and the refused update wrote nothing.
  EXPECT_EQ(count("SELECT count(*) FROM lessons"), 2);
}

// All five setters write into one row per lesson and student. When every field is plain again, the
// row is deleted.
TEST_F(LessonRepositoryTest, EachChangeKeepsTheOthersAndAPlainEntryLeavesNoRow) {
  const auto lesson = lessonOn(kOctober);
  waitFor(lessons->setMark(lesson, anna, LessonMark::plus));
  waitFor(lessons->setAttendance(lesson, anna, Attendance::late, 12));
  waitFor(lessons->setExcused(lesson, anna, true));
  waitFor(lessons->setHomeworkMissing(lesson, anna, true));
  waitFor(lessons->setNote(lesson, anna, "Gute Idee zur Aufgabe 3"));
  EXPECT_EQ(entries(), (std::vector<LessonEntry>{{.lessonId = lesson,
                                                  .studentId = anna,
                                                  .attendance = Attendance::late,
                                                  .excused = true,
                                                  .minutesLate = 12,
                                                  .mark = LessonMark::plus,
                                                  .homeworkMissing = true,
                                                  .note = "Gute Idee zur Aufgabe 3"}}));

  // Refused, never cut or clamped; the entry stays as it was.
  EXPECT_THROW(lessons->setNote(lesson, anna, std::string(501, 'x')), std::invalid_argument);
  // 241 minutes and 0 minutes are both refused at the call, while 12 was accepted above.
  EXPECT_THROW(lessons->setAttendance(lesson, anna, Attendance::late, 241),
               std::invalid_argument);
  EXPECT_THROW(lessons->setAttendance(lesson, anna, Attendance::late, 0), std::invalid_argument);
  // Ben has no entry yet. These two calls fail inside the task rather than at the call, and
  // `failureOf` reports a non-empty message.
  EXPECT_NE(failureOf(lessons->setAttendance(lesson, ben, Attendance::late)), "");
  EXPECT_NE(failureOf(lessons->setExcused(lesson, ben, true)), "");
  // 500 characters is accepted where 501 was refused, so 500 is the upper bound.
  waitFor(lessons->setNote(lesson, anna, std::string(500, 'x')));
  EXPECT_EQ(entries().at(0).note.size(), 500u);

  // Setting plain presence drops both the late minutes and the excused flag.
  waitFor(lessons->setAttendance(lesson, anna, Attendance::present));
  EXPECT_EQ(entries().at(0).minutesLate, std::nullopt);
  EXPECT_FALSE(entries().at(0).excused);
  waitFor(lessons->setMark(lesson, anna, std::nullopt));
  waitFor(lessons->setHomeworkMissing(lesson, anna, false));
  waitFor(lessons->setNote(lesson, anna, ""));
  // After mark, homework and note are cleared as well, no entry row remains.
  EXPECT_TRUE(entries().empty());
}

// A student of another class gets no entry, and the failure comes through the task.
TEST_F(LessonRepositoryTest, AStudentOfAnotherClassIsRefused) {
  const auto lesson = lessonOn(kOctober);
  const auto other = addStudent(addClass("8a"), "Cem", "Cora");
  EXPECT_NE(failureOf(lessons->setMark(lesson, other, LessonMark::plus)), "");
  EXPECT_TRUE(entries().empty());
}

// Three lessons span both half-years. Anna gets only marks; Ben gets only attendance.
TEST_F(LessonRepositoryTest, RecordGivesSuggestionTotalsAndTheMarksInOrder) {
  const auto october = lessonOn(kOctober);
  const auto november = lessonOn(kNovember, 2);
  const auto march = lessonOn(kMarch);
  waitFor(lessons->setMark(october, anna, LessonMark::plusPlus));
  waitFor(lessons->setMark(november, anna, LessonMark::neutral));
  waitFor(lessons->setNote(november, anna, "abgelenkt"));
  waitFor(lessons->setMark(march, anna, LessonMark::minusMinus));
  waitFor(lessons->setAttendance(october, ben, Attendance::missing));
  waitFor(lessons->setAttendance(november, ben, Attendance::missing));
  waitFor(lessons->setExcused(november, ben, true));
  waitFor(lessons->setAttendance(march, ben, Attendance::late, 20));

  const auto r = record();
  const DateRange first = halfYearOf(r->schoolClass(), Term::midterm);
  const StudentLessonRecord annaFirst = r->recordOf(anna, subject, first);
  ASSERT_TRUE(annaFirst.suggestion);
  // Anna's first half holds plusPlus on a single lesson and neutral on a double one. Two marks
  // count, regardless of hours.
  EXPECT_EQ(*annaFirst.suggestion, (domain::MarkSuggestion{2.0, 2}));
  ASSERT_EQ(annaFirst.lessons.size(), 2u);
  EXPECT_EQ(annaFirst.lessons[0].date, seconds(kOctober));
  EXPECT_EQ(annaFirst.lessons[1].note, "abgelenkt");
  // Lesson totals count hours: 1 + 2 = 3.
  EXPECT_EQ(annaFirst.totals.lessons, 3);  // one single, one double lesson

  EXPECT_EQ(r->recordOf(ben, subject, first).suggestion, std::nullopt);
  const auto benFirst = r->recordOf(ben, subject, first).totals;
  // Ben missed the single October lesson and the double November one: 1 + 2 = 3. The November
  // hours are excused (2), which leaves 1 unexcused.
  EXPECT_EQ(benFirst.missed, 3);
  EXPECT_EQ(benFirst.missedExcused, 2);
  EXPECT_EQ(benFirst.missedUnexcused, 1);
  const auto benYear = r->totalsOf(ben, attendancePeriodOf(r->schoolClass(), Term::finalTerm));
  EXPECT_EQ(benYear.missed, 3);
  EXPECT_EQ(benYear.minutesLate, 20);
  // Over the year there are 1 + 2 + 1 = 4 lesson hours, and the March lateness adds 20 minutes.
  EXPECT_EQ(benYear.lessons, 4);

  // The subject's own scale.
  waitFor(lessons->setMarkScale(subject, domain::MarkScale{{1.0, 1.5, 3.0, 4.5, 6.0}}));
  // With this scale, plusPlus maps to 1.0 and neutral to 3.0. The unweighted mean (1.0 + 3.0) / 2
  // = 2.0 matches; weighting by hours would give 7 / 3 instead.
  EXPECT_EQ(record()->recordOf(anna, subject, first).suggestion,
            (domain::MarkSuggestion{2.0, 2}));
  EXPECT_EQ(record()->recordOf(anna, subject, halfYearOf(r->schoolClass(), Term::finalTerm))
                .suggestion,
            (domain::MarkSuggestion{6.0, 1}));
  // This scale is refused at the call, and the scale stored just before stays in use.
  EXPECT_THROW(lessons->setMarkScale(subject, domain::MarkScale{{1, 2, 3, 4, 16}}),
               std::invalid_argument);
}

// Ben's deactivation falls between the October and March lessons.
TEST_F(LessonRepositoryTest, ADeactivatedStudentKeepsTheLessonsBeforeTheDeactivation) {
  const auto october = lessonOn(kOctober);
  const auto march = lessonOn(kMarch);
  waitFor(lessons->setMark(october, ben, LessonMark::plus));
  directWrite([this](WriteContext& c) {
    return c.updateById(ben, StudentPatch{.active = false,
                                          .deactivatedAt = std::optional(seconds(kNovember))});
  });
  const auto r = record();
  const auto takesPart = [&](std::int64_t lessonId) {
    for (const Student& s : r->participants(*r->lesson(lessonId))) {
      if (s.id == ben) return true;
    }
    return false;
  };
  EXPECT_TRUE(takesPart(october));
  EXPECT_FALSE(takesPart(march));
  // Only the October plus counts, as one mark, and only that one lesson hour enters his totals.
  EXPECT_EQ(r->recordOf(ben, subject, schoolYearOf(r->schoolClass())).suggestion,
            (domain::MarkSuggestion{2.0, 1}));
  EXPECT_EQ(r->totalsOf(ben, schoolYearOf(r->schoolClass())).lessons, 1);
}

TEST_F(LessonRepositoryTest, TakeOverCreatesOneExamAndUpdatesItTheSecondTime) {
  const auto october = lessonOn(kOctober);
  const auto november = lessonOn(kNovember);
  waitFor(lessons->setMark(october, anna, LessonMark::plusPlus));
  waitFor(lessons->setMark(november, anna, LessonMark::plus));  // 1.5: 1- and 2+ tie, 1-
  waitFor(lessons->setMark(october, ben, LessonMark::minus));   // 4
  const std::string name = "Mitarbeit 1. Halbjahr";
  // Before the first take-over, no exam is found under this name and track.
  EXPECT_EQ(waitFor(lessons->findTakeOver(oral, name)), std::nullopt);

  // The take-over creates a direct-mode exam on the track and writes one grade per student with
  // marks.
  const auto exam = waitFor(lessons->takeOver(subject, oral, Term::midterm, name));
  EXPECT_EQ(waitFor(lessons->findTakeOver(oral, name)), exam);
  const auto created = read([&](ReadContext& c) { return c.findById<Exam>(exam); });
  ASSERT_TRUE(created);
  EXPECT_EQ(created->mode, domain::GradingMode::direct);
  // The last day of the first half-year: 31 January 2025.
  EXPECT_EQ(created->date.seconds(), 1'738'364'400 - 86'400);
  const auto grades = [&] {
    return read([&](ReadContext& c) {
      return c.select<GradeEntry>("WHERE \"exam_id\" = ? ORDER BY \"student_id\"", exam);
    });
  };
  ASSERT_EQ(grades().size(), 2u);
  // Anna's mean 1.5 lies between the 1- and the 2+ and is resolved to 1-, stored as grade 1 with
  // tendency 1.
  EXPECT_EQ(grades()[0].grade, 1);
  EXPECT_EQ(grades()[0].tendency, 1);
  EXPECT_EQ(grades()[1].grade, 4);
  EXPECT_EQ(grades()[1].tendency, 0);

  // A later mark and the second take-over: the same exam, updated.
  waitFor(lessons->setMark(november, ben, LessonMark::minusMinus));  // 4.5: 4-
  // The second take-over finds the exam by track and name and rewrites its grades instead of
  // adding an exam.
  EXPECT_EQ(waitFor(lessons->takeOver(subject, oral, Term::midterm, name)), exam);
  EXPECT_EQ(count("SELECT count(*) FROM exams"), 1);
  EXPECT_EQ(grades()[1].grade, 4);
  // Ben's marks now average 4.5, which gives grade 4 with tendency 1 in place of the earlier
  // tendency 0.
  EXPECT_EQ(grades()[1].tendency, 1);

  // A track of another subject is refused.
  const auto otherTrack = directWrite([this](WriteContext& c) {
    auto other = c.insert(SubjectPatch{.classId = classId, .name = "Deutsch"});
    return c.insert(TrackPatch{.subjectId = other, .name = "Mitarbeit"});
  });
  // A track that belongs to another subject than the one passed is refused through the task.
  EXPECT_NE(failureOf(lessons->takeOver(subject, otherTrack, Term::midterm, name)), "");
}

TEST_F(LessonRepositoryTest, TheFirstLessonChangeStoresACheckpointThatRestoresTheLesson) {
  // The lesson and its entry are inserted directly, so no checkpoint exists before the
  // repository's first change.
  const auto lesson = directWrite([this](WriteContext& c) {
    return c.insert(LessonPatch{.subjectId = subject, .date = seconds(kOctober)});
  });
  directWrite([&](WriteContext& c) {
    c.insert(LessonEntryPatch{.lessonId = lesson, .studentId = anna, .mark = LessonMark::plus});
  });
  const auto before = entries();

  waitFor(lessons->setMark(lesson, anna, LessonMark::minus));
  waitFor(lessons->setAttendance(lesson, ben, Attendance::missing));
  // Two changes still leave a single session-start checkpoint for the class.
  EXPECT_EQ(sessionStarts(classId), 1);
  const auto checkpoint = read([this](ReadContext& c) {
    return c.selectOne<Checkpoint>("WHERE \"class_id\" = ? AND \"kind\" = 'sessionStart'",
                                   classId);
  });
  ASSERT_TRUE(checkpoint);
  // The checkpoint holds the entries as they were before the first change.
  EXPECT_EQ(ClassSnapshot::decode(checkpoint->payload.data).lessonEntries, before);

  waitFor(checkpoints->restore(checkpoint->id));
  EXPECT_EQ(entries(), before);
  // Restoring brings back the old entries and keeps the one lesson row.
  EXPECT_EQ(count("SELECT count(*) FROM lessons"), 1);
}

TEST_F(LessonRepositoryTest, SnapshotCarriesTheLessonsAndOlderFormatsHaveNone) {
  const auto lesson = lessonOn(kOctober, 2);
  waitFor(lessons->setAttendance(lesson, anna, Attendance::late, 5));
  // Quotes and non-ASCII letters check that the encoder escapes and round-trips the note text.
  waitFor(lessons->setNote(lesson, anna, "\"Zitat\" und Umlaute: äöü"));
  waitFor(lessons->setMarkScale(subject, domain::MarkScale{{15, 12, 9, 6, 3}}));
  const ClassSnapshot captured = waitFor(ClassSnapshot::capture(*db, classId));
  ASSERT_EQ(captured.lessons.size(), 1u);
  ASSERT_EQ(captured.lessonEntries.size(), 1u);
  EXPECT_EQ(ClassSnapshot::decode(captured.encode()), captured);
  EXPECT_EQ(ClassSnapshot::decode(captured.encodePayload().data), captured);
  // The tree reader gives the same (spaces make the compact reader step aside).
  const std::string spaced = Json::parse(captured.encode()).dump(1);
  EXPECT_EQ(ClassSnapshot::decode(spaced), captured);

  // A format-3 payload, written before lessons existed.
  ClassSnapshot older = captured;
  older.lessons.clear();
  older.lessonEntries.clear();
  std::string text = older.encode();
  // The first 11 characters are overwritten with a format-3 header, which relies on the encoded
  // text starting with the format field and a one-digit number.
  text.replace(0, 11, "{\"format\":3");
  // The lesson keys, which the encoder writes as empty arrays, are cut out, as in text written
  // before lessons existed.
  text.erase(text.find(",\"lessons\":"), std::string(",\"lessons\":[],\"lessonEntries\":[]").size());
  EXPECT_EQ(ClassSnapshot::decode(text), older);
}

}  // namespace
}  // namespace vidaroradi::data::testing
