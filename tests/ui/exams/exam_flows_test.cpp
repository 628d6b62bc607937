// The exam screen's header: switching the grading mode, editing and deleting the exam.

#include <gtest/gtest.h>

#include "app/app_services.h"
#include "app/data_services.h"
#include "app/router/routes.h"
#include "app/views/toaster.h"
#include "ui/exams/exam_fixture.h"
#include "ui/support/wait.h"
#include "ui/support/widgets.h"

namespace vidaroradi::testing::ui {
namespace {

// Tests of the exam screen's header, each building a fixture class through prepareExamClass in the
// harness's setup callback, opening the exam screen and then working it only through visible
// labels: clicking buttons, typing into dialog fields. Results are checked twice, in the stored
// exam read back through currentGradebook and in the widgets. Writes go to the database and come
// back through the gradebook later, so every check after a click first waits with settleWrites or
// waitUntil; reading at once would still see the old exam.
const std::string kInvalidKey =
    "Ungültiger Notenschlüssel: Gesamtpunkte in halben Punkten, Grenzen zwischen 0 und 100 % "
    "und von Note 1 bis 5 fallend.";

// Reads the exam as the application's gradebook holds it now; nullopt when no gradebook is loaded
// or the exam is gone, which is what the deletion check relies on.
std::optional<data::Exam> storedExam(AppHarness& harness, const ExamFixture& fixture) {
  auto gradebook = currentGradebook(harness, fixture.classId);
  return gradebook ? gradebook->exam(fixture.examId) : std::nullopt;
}

// The entry for the fixture's student at `index` in name order; at() throws for an index past the
// fixture's students, and nullopt means nothing is stored for that student.
std::optional<data::GradeEntry> storedEntry(AppHarness& harness, const ExamFixture& fixture,
                                            int index) {
  auto gradebook = currentGradebook(harness, fixture.classId);
  const auto student = gradebook->student(fixture.studentIds.at(index));
  return gradebook->entry(*gradebook->exam(fixture.examId), *student);
}

// Both a zero total and a non-number are refused the same way; the dialog opens anew in each
// round, so the loop also checks that a refusal leaves no dialog behind and no half-switched mode.
TEST(ExamFlows, SwitchingToPointsRefusesABadTotalAndStaysDirect) {
  ExamFixture fixture;
  AppHarness harness([&](const auto& dir) { fixture = prepareExamClass(dir); });
  auto& view = openExam(harness, fixture);
  for (const std::string answer : {"0", "abc"}) {
    click("Punkte");
    ASSERT_EQ(openDialogs(harness.window()).size(), 1u);
    EXPECT_TRUE(isShown("Bereits eingetragene Noten werden verworfen. Abwesenheiten bleiben "
                        "erhalten.\n\nGesamtpunkte"));
    typeText("Auf Punktebewertung umstellen?", answer);
    click("Umstellen");
    settleWrites();
    // settleWrites first, so the refused write's answer has reached the toaster before it is read.
    EXPECT_TRUE(harness.toaster().showing()) << answer;
    EXPECT_TRUE(harness.toaster().isError()) << answer;
    EXPECT_EQ(harness.toaster().text(), kInvalidKey) << answer;
    EXPECT_EQ(storedExam(harness, fixture)->mode, domain::GradingMode::direct) << answer;
    EXPECT_EQ(view.modeToggle().shown(), domain::GradingMode::direct) << answer;
    EXPECT_EQ(view.distributionPanel(), nullptr);
  }
}

TEST(ExamFlows, SwitchingToPointsWithoutDefaultPresetTakesTheBuiltInKeyAndBackKeepsGrades) {
  ExamFixture fixture;
  AppHarness harness([&](const auto& dir) {
    ExamFixtureOptions options;
    options.withoutDefaultPreset = true;
    fixture = prepareExamClass(dir, options);
  });
  auto& view = openExam(harness, fixture);
  typeIntoRow(*view.entryList().rows()[0], "2");
  view.entryList().rows()[1]->absentBox().set_active(true);
  // The absence must be stored before the switch so the switch can be seen dropping the grade of
  // row 0 while keeping row 1's absence.
  ASSERT_TRUE(waitUntil([&] { return storedEntry(harness, fixture, 1).has_value(); }));

  click("Punkte");
  typeText("Auf Punktebewertung umstellen?", "20");
  click("Umstellen");
  ASSERT_TRUE(waitUntil(
      [&] { return storedExam(harness, fixture)->mode == domain::GradingMode::points; }));
  // The stored mode can change before the view has rebuilt its rows and panel; settle lets the
  // widgets catch up.
  settle();
  const auto exam = *storedExam(harness, fixture);
  EXPECT_EQ(exam.totalPoints, 20);
  EXPECT_EQ(exam.bounds, (data::Bounds{0.92, 0.81, 0.67, 0.5, 0.3}));
  EXPECT_FALSE(storedEntry(harness, fixture, 0)) << "grades are dropped";
  EXPECT_EQ(storedEntry(harness, fixture, 1)->state, domain::GradeState::absent);
  EXPECT_EQ(view.modeToggle().shown(), domain::GradingMode::points);
  ASSERT_NE(view.distributionPanel(), nullptr);

  // Rows are built anew for points; 17,5 of 20 gives a 2.
  typeIntoRow(*view.entryList().rows()[0], "17,5");
  ASSERT_TRUE(waitUntil([&] {
    auto entry = storedEntry(harness, fixture, 0);
    return entry && entry->points == 17.5;
  }));

  // Going back keeps the grade the points gave (17,5 of 20 is a 2) as a direct grade and drops the
  // points.
  click("Direkt");
  ASSERT_EQ(openDialogs(harness.window()).size(), 1u);
  EXPECT_TRUE(isShown("Auf direkte Bewertung umstellen?"));
  click("Umstellen");
  ASSERT_TRUE(waitUntil(
      [&] { return storedExam(harness, fixture)->mode == domain::GradingMode::direct; }));
  settle();
  const auto kept = storedEntry(harness, fixture, 0);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->grade, 2);
  EXPECT_FALSE(kept->points);
  EXPECT_EQ(view.entryList().rows()[0]->cell().get_text(), "2");
  EXPECT_EQ(view.distributionPanel(), nullptr);
}

TEST(ExamFlows, CancellingTheSwitchKeepsTheMode) {
  ExamFixture fixture;
  AppHarness harness([&](const auto& dir) { fixture = prepareExamClass(dir); });
  auto& view = openExam(harness, fixture);
  click("Punkte");
  // The toggle already shows points while the dialog asks; cancelling must put it back to direct.
  EXPECT_EQ(view.modeToggle().shown(), domain::GradingMode::points);
  // An empty answer asks for points, not for a name.
  typeText("Auf Punktebewertung umstellen?", "  ");
  click("Umstellen");
  EXPECT_TRUE(isShown("Bitte eine Punktzahl eingeben."));
  EXPECT_FALSE(isShown("Bitte einen Namen eingeben."));
  // Cancel after the refusal closes the dialog without writing.
  click("Abbrechen");
  settleWrites();
  EXPECT_EQ(view.modeToggle().shown(), domain::GradingMode::direct);
  EXPECT_EQ(storedExam(harness, fixture)->mode, domain::GradingMode::direct);
}

TEST(ExamFlows, EditingRenamesAndDeletingLeavesForTheSubject) {
  ExamFixture fixture;
  AppHarness harness([&](const auto& dir) { fixture = prepareExamClass(dir); });
  openExam(harness, fixture);
  click("Prüfung bearbeiten");
  ASSERT_EQ(openDialogs(harness.window()).size(), 1u);
  typeText("Name", "   ");
  click("Speichern");
  EXPECT_TRUE(isShown("Bitte einen Namen eingeben."));
  // The name is trimmed before it is stored: " KA 2 " is saved as "KA 2", while an all-blank name
  // was refused above.
  typeText("Name", " KA 2 ");
  click("Speichern");
  ASSERT_TRUE(waitUntil([&] { return storedExam(harness, fixture)->name == "KA 2"; }));
  EXPECT_TRUE(waitUntil([] { return isShown("KA 2"); }));

  click("Prüfung löschen");
  EXPECT_TRUE(isShown("Prüfung „KA 2“ löschen?"));
  EXPECT_TRUE(isShown("Alle Noten dieser Prüfung werden gelöscht."));
  click("Löschen");
  // Deleting leaves the exam's route for its subject's, and the exam is then gone from the
  // gradebook.
  ASSERT_TRUE(waitUntil([&] {
    return harness.services().read(app::services::router)->location() ==
           app::Routes::subject(fixture.classId, fixture.subjectId);
  }));
  EXPECT_FALSE(storedExam(harness, fixture));
}

}  // namespace
}  // namespace vidaroradi::testing::ui
