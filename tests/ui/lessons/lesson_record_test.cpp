// "Als Note übernehmen" on the subject screen: one exam with the suggestions, updated after
// asking when taken over again.

#include <gtest/gtest.h>

#include <gtkmm/comboboxtext.h>
#include <gtkmm/dialog.h>

#include "app/app_services.h"
#include "app/data_services.h"
#include "app/lesson_services.h"
#include "app/router/routes.h"
#include "data/async/main_loop.h"
#include "data/repositories/lesson_repository.h"
#include "ui/class_data.h"
#include "ui/lessons/lesson_fixture.h"
#include "ui/support/tree.h"
#include "ui/support/wait.h"
#include "ui/support/widgets.h"

namespace vidaroradi::testing::ui {
namespace {

using domain::Attendance;
using domain::LessonMark;

// Two more lessons with marks and absences, written through the application's repository.
void recordMarks(AppHarness& harness, const LessonFixture& fixture) {
  auto lessons = harness.services().read(app::services::lessonRepository);
  const auto& ids = fixture.studentIds;
  const auto second = waitFor(lessons->create(fixture.subjectId, day(2024, 10, 8), 2));
  waitFor(lessons->setMark(fixture.lessonId, ids[0], LessonMark::plusPlus));
  waitFor(lessons->setMark(second, ids[0], LessonMark::plus));
  waitFor(lessons->setNote(second, ids[0], "Tafelanschrieb erklärt"));
  waitFor(lessons->setMark(fixture.lessonId, ids[1], LessonMark::minus));
  waitFor(lessons->setAttendance(second, ids[1], Attendance::missing));
  waitFor(lessons->setAttendance(fixture.lessonId, ids[2], Attendance::late, 7));
}

// Sorted by student id, so index 0 is the first student of the fixture.
std::vector<data::GradeEntry> gradesOf(AppHarness& harness, std::int64_t examId) {
  auto db = harness.services().read(app::services::database);
  return waitFor(db->read([examId](data::ReadContext& c) {
    return c.select<data::GradeEntry>("WHERE \"exam_id\" = ? ORDER BY \"student_id\"", examId);
  }));
}

std::vector<data::Exam> examsOf(AppHarness& harness, std::int64_t trackId) {
  auto db = harness.services().read(app::services::database);
  return waitFor(db->read([trackId](data::ReadContext& c) {
    return c.select<data::Exam>("WHERE \"track_id\" = ?", trackId);
  }));
}

// Null unless exactly one dialog is open, so it also works as a wait condition that rejects a
// stacked question dialog.
Gtk::Dialog* onlyDialog(AppHarness& harness) {
  auto dialogs = openDialogs(harness.window());
  return dialogs.size() == 1 ? dynamic_cast<Gtk::Dialog*>(dialogs[0]) : nullptr;
}

TEST(TakeOver, CreatesOneExamWithTheSuggestionsAndUpdatesItAfterAsking) {
  LessonFixture fixture;
  AppHarness harness([&](const auto& dir) { fixture = prepareLessonClass(dir); });
  ASSERT_TRUE(waitUntil([] { return isShown("7b"); }));
  // Student 0 gets ++ in the first lesson and + in the second. Student 1 gets - and is missing
  // from the second lesson. Student 2 is only late, which gives no mark.
  recordMarks(harness, fixture);
  harness.services().read(app::services::router)->go(
      app::Routes::subject(fixture.classId, fixture.subjectId));
  ASSERT_TRUE(waitUntil([] { return isShown("Als Note übernehmen"); }));

  click("Als Note übernehmen");
  ASSERT_TRUE(waitUntil([&] { return onlyDialog(harness) != nullptr; }));
  // The last area ("Mitarbeit") and the half-year are chosen; the first half-year is taken.
  auto combos = descendantsOf<Gtk::ComboBoxText>(*onlyDialog(harness));
  // One combo for the area and one for the half-year; the second is the one set to "midterm"
  // below.
  ASSERT_EQ(combos.size(), 2u);
  EXPECT_EQ(combos[0]->get_active_text(), "Mitarbeit");
  combos[1]->set_active_id("midterm");
  onlyDialog(harness)->response(Gtk::RESPONSE_OK);
  ASSERT_TRUE(waitUntil([&] { return examsOf(harness, fixture.oralId).size() == 1; }));
  const data::Exam exam = examsOf(harness, fixture.oralId)[0];
  EXPECT_EQ(exam.name, "Mitarbeit 1. Halbjahr");
  EXPECT_EQ(exam.mode, domain::GradingMode::direct);
  // Two grades: student 2 has only an attendance record and no mark, so no grade is written for
  // them.
  ASSERT_TRUE(waitUntil([&] { return gradesOf(harness, exam.id).size() == 2; }));
  EXPECT_EQ(gradesOf(harness, exam.id)[0].grade, 1);  // 1.5: 1-
  // Student 1's single minus turns into a 4.
  EXPECT_EQ(gradesOf(harness, exam.id)[1].grade, 4);

  // A later mark, the take-over again: asked first, then the same exam is updated.
  auto lessons = harness.services().read(app::services::lessonRepository);
  // A neutral mark for student 2, who had no grade until now; after the update they hold the third
  // grade, a 3.
  waitFor(lessons->setMark(fixture.lessonId, fixture.studentIds[2], LessonMark::neutral));
  settle();
  click("Als Note übernehmen");
  ASSERT_TRUE(waitUntil([&] { return onlyDialog(harness) != nullptr; }));
  descendantsOf<Gtk::ComboBoxText>(*onlyDialog(harness))[1]->set_active_id("midterm");
  onlyDialog(harness)->response(Gtk::RESPONSE_OK);
  ASSERT_TRUE(waitUntil([] { return isShown("„Mitarbeit 1. Halbjahr“ aktualisieren?"); }));
  // The wait gives a wrong write time to land; the exam still holds its two grades.
  onlyDialog(harness)->response(Gtk::RESPONSE_CANCEL);  // not now: nothing changes
  settleFor(std::chrono::milliseconds(150));
  EXPECT_EQ(gradesOf(harness, exam.id).size(), 2u);

  click("Als Note übernehmen");
  ASSERT_TRUE(waitUntil([&] { return onlyDialog(harness) != nullptr; }));
  descendantsOf<Gtk::ComboBoxText>(*onlyDialog(harness))[1]->set_active_id("midterm");
  onlyDialog(harness)->response(Gtk::RESPONSE_OK);
  ASSERT_TRUE(waitUntil([] { return isShown("„Mitarbeit 1. Halbjahr“ aktualisieren?"); }));
  onlyDialog(harness)->response(Gtk::RESPONSE_OK);
  ASSERT_TRUE(waitUntil([&] { return gradesOf(harness, exam.id).size() == 3; }));
  // The same exam was updated, not duplicated beside the first.
  EXPECT_EQ(examsOf(harness, fixture.oralId).size(), 1u);
  EXPECT_EQ(gradesOf(harness, exam.id)[2].grade, 3);
}

}  // namespace
}  // namespace vidaroradi::testing::ui
