// Entering results on the exam screen with the keyboard: what is stored, where the focus
// goes, what is refused, and that typed text survives the gradebook coming again.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/app_services.h"
#include "app/data_services.h"
#include "app/router/routes.h"
#include "app/views/toaster.h"
#include "data/async/main_loop.h"
#include "data/database/sqlite.h"
#include "ui/exams/exam_fixture.h"
#include "ui/support/database_lock.h"
#include "ui/support/input.h"
#include "ui/support/keys.h"
#include "ui/support/wait.h"
#include "ui/support/widgets.h"

namespace vidaroradi::testing::ui {
namespace {

using features::EntryRow;

// Tests of entering results in the exam screen's list: each builds a fixture class, opens the exam
// and types into rows with typeIntoRow, typeKeysIntoRow or real key presses, then compares the
// entry stored in the current gradebook with the row's text, error, focus and the statistics.
// Writes are asynchronous, so checks wait with waitUntil, settle or settleWrites. Some tests write
// through the exam repository directly or hold the database's write lock from a second connection,
// to see how the view reacts to writes from elsewhere and to refused writes.
const std::string kInvalidGrade = "Ungültige Note. Erlaubt: 1+ bis 5-, 6.";
// The range named here matches the total of 20 that the points test gives the fixture.
const std::string kInvalidPoints = "Ungültige Punkte. Erlaubt: 0 bis 20 in halben Punkten.";

// Nullopt when the gradebook isn't loaded, or the exam or student is missing from it; otherwise
// whatever entry (possibly none) is stored.
std::optional<data::GradeEntry> storedEntry(AppHarness& harness, const ExamFixture& fixture,
                                            int studentIndex) {
  auto gradebook = currentGradebook(harness, fixture.classId);
  if (!gradebook) return std::nullopt;
  const auto exam = gradebook->exam(fixture.examId);
  const auto student = gradebook->student(fixture.studentIds.at(studentIndex));
  if (!exam || !student) return std::nullopt;
  return gradebook->entry(*exam, *student);
}

// gradeOf gives a grade for points entries too, so in points grading this returns the derived
// grade, for example "2" for 17,5 of 20; nullopt when nothing gradeable is stored.
std::optional<std::string> storedGrade(AppHarness& harness, const ExamFixture& fixture,
                                       int studentIndex) {
  const auto grade = data::Gradebook::gradeOf(storedEntry(harness, fixture, studentIndex));
  if (!grade) return std::nullopt;
  return grade->toString();
}

// Rows are in the fixture's name order, so index i belongs to fixture.studentIds[i]; at() throws
// past the last row.
EntryRow& row(features::ExamView& view, std::size_t index) {
  return *view.entryList().rows().at(index);
}

// An error shows on the cell as its "error" style class.
bool hasErrorBorder(EntryRow& r) { return r.cell().get_style_context()->has_class("error"); }

TEST(ExamScreen, EnterStoresTheGradeMovesToTheNextRowAndTheStatisticsFollow) {
  ExamFixture fixture;
  AppHarness harness([&](const auto& dir) { fixture = prepareExamClass(dir); });
  auto& view = openExam(harness, fixture);
  // Four default students give four rows and, before any grade, an empty average and four
  // ungraded.
  ASSERT_EQ(view.entryList().rows().size(), 4u);
  EXPECT_EQ(view.statsPanel().averageText(), "–");
  EXPECT_TRUE(isShown("4 nicht benotet"));

  typeIntoRow(row(view, 0), "2-");
  ASSERT_TRUE(waitUntil([&] { return storedGrade(harness, fixture, 0) == "2-"; }));
  settle();
  EXPECT_TRUE(row(view, 1).cell().is_focus());
  EXPECT_EQ(row(view, 0).cell().get_text(), "2-");
  EXPECT_FALSE(row(view, 0).error());

  auto& stats = view.statsPanel();
  // A single "2-" is expected to give the average shown as "2,3" and one count in the bar for 2
  // only.
  EXPECT_EQ(stats.averageText(), "2,3");
  EXPECT_EQ(stats.chart().counts(), (std::array<int, 6>{0, 1, 0, 0, 0, 0}));
  EXPECT_TRUE(isShown("1: 0, 2: 1, 3: 0, 4: 0, 5: 0, 6: 0"));
  EXPECT_EQ(stats.chart().tooltipFor(2), "1 (100 %)");
  EXPECT_EQ(stats.chart().tooltipFor(3), "0 (0 %)");
  EXPECT_DOUBLE_EQ(stats.chart().barHeight(2), 96);
  EXPECT_TRUE(isShown("3 nicht benotet"));

  // Enter on an unchanged cell writes nothing and moves on; emptying a cell deletes.
  row(view, 1).cell().set_text("");
  // Activating the cell does what Enter does without a key event; row 1 was already empty, so
  // nothing is written and only the focus moves to row 2.
  gtk_widget_activate(GTK_WIDGET(row(view, 1).cell().gobj()));
  settleWrites();
  EXPECT_TRUE(row(view, 2).cell().is_focus());
  // Committing an empty cell deletes the stored entry instead of storing a blank.
  typeIntoRow(row(view, 0), "");
  ASSERT_TRUE(waitUntil([&] { return !storedEntry(harness, fixture, 0); }));

  // Enter in the last row commits and stays there.
  typeIntoRow(row(view, 3), "5");
  ASSERT_TRUE(waitUntil([&] { return storedGrade(harness, fixture, 3) == "5"; }));
  EXPECT_TRUE(row(view, 3).cell().is_focus());
}

TEST(ExamScreen, DirectGradingAcceptsGradesWithTendenciesAndRefusesTheRest) {
  ExamFixture fixture;
  AppHarness harness([&](const auto& dir) {
    ExamFixtureOptions options;
    options.students = 7;
    fixture = prepareExamClass(dir, options);
  });
  auto& view = openExam(harness, fixture);

  // Typed text and the form that is stored and shown again: "2 –" with a space and a long dash is
  // normalised to "2-".
  const std::pair<std::string, std::string> accepted[] = {
      {"1+", "1+"}, {"2-", "2-"}, {"2 –", "2-"}, {"3", "3"}, {"6", "6"}};
  for (std::size_t i = 0; i < std::size(accepted); ++i) {
    const auto& [typed, stored] = accepted[i];
    typeIntoRow(row(view, i), typed);
    ASSERT_TRUE(waitUntil([&] { return storedGrade(harness, fixture, i) == stored; })) << typed;
    settle();
    EXPECT_TRUE(row(view, i + 1).cell().is_focus()) << typed;
    EXPECT_FALSE(row(view, i).error()) << typed;
    EXPECT_EQ(row(view, i).cell().get_text(), stored) << typed;
  }

  // Refused in an inner row, typed key by key: Enter keeps the focus there (a row follows
  // it) and the message shows.
  for (const std::string typed : {"6+", "0", "7", "2+-", "abc"}) {
    // Row 5 of seven, so a row follows it: a refused grade keeps the focus here rather than moving
    // on, keeps the typed text and stores nothing.
    auto& last = row(view, 5);
    typeKeysIntoRow(last, typed);
    EXPECT_EQ(last.error(), kInvalidGrade) << typed;
    EXPECT_EQ(last.cell().get_tooltip_text(), kInvalidGrade) << typed;
    EXPECT_TRUE(hasErrorBorder(last)) << typed;
    EXPECT_TRUE(last.cell().is_focus()) << typed;
    EXPECT_EQ(last.cell().get_text(), typed) << typed;
    EXPECT_FALSE(storedEntry(harness, fixture, 5)) << typed;
  }
  // A valid grade clears the error.
  typeIntoRow(row(view, 5), "4");
  // A valid commit removes the error, its border and its tooltip, and moves on to row 6.
  ASSERT_TRUE(waitUntil([&] { return storedGrade(harness, fixture, 5) == "4"; }));
  EXPECT_FALSE(row(view, 5).error());
  EXPECT_FALSE(hasErrorBorder(row(view, 5)));
  EXPECT_EQ(row(view, 5).cell().get_tooltip_text(), "");
  EXPECT_TRUE(row(view, 6).cell().is_focus());
}

TEST(ExamScreen, PointsGradingAcceptsHalfPointsUpToTheTotal) {
  ExamFixture fixture;
  AppHarness harness([&](const auto& dir) {
    ExamFixtureOptions options;
    options.totalPoints = 20;
    fixture = prepareExamClass(dir, options);
  });
  auto& view = openExam(harness, fixture);

  // Points typed, points stored and the grade derived from them out of 20: 0 gives 6, 17,5 gives
  // 2, 20 gives 1.
  const std::tuple<std::string, double, std::string> accepted[] = {
      {"0", 0, "6"}, {"17,5", 17.5, "2"}, {"20", 20, "1"}};
  for (std::size_t i = 0; i < std::size(accepted); ++i) {
    const auto& [typed, points, grade] = accepted[i];
    typeIntoRow(row(view, i), typed);
    ASSERT_TRUE(waitUntil([&] {
      auto entry = storedEntry(harness, fixture, i);
      return entry && entry->points == points;
    })) << typed;
    settle();
    EXPECT_EQ(storedGrade(harness, fixture, i), grade) << typed;
    EXPECT_EQ(row(view, i).derivedGrade(), grade) << typed;
    EXPECT_TRUE(row(view, i + 1).cell().is_focus()) << typed;
  }

  // Above the total, not a half point, and negative are all refused in the last row, whose focus
  // stays.
  for (const std::string typed : {"20,5", "17,3", "-1"}) {
    auto& last = row(view, 3);
    typeIntoRow(last, typed);
    EXPECT_EQ(last.error(), kInvalidPoints) << typed;
    EXPECT_TRUE(hasErrorBorder(last)) << typed;
    EXPECT_TRUE(last.cell().is_focus()) << typed;
    EXPECT_FALSE(storedEntry(harness, fixture, 3)) << typed;
  }

  // Ticking "Abwesend" clears the points, empties and disables the cell.
  row(view, 1).absentBox().set_active(true);
  ASSERT_TRUE(waitUntil([&] {
    auto entry = storedEntry(harness, fixture, 1);
    return entry && entry->state == domain::GradeState::absent;
  }));
  settle();
  // An absent entry holds no points.
  EXPECT_FALSE(storedEntry(harness, fixture, 1)->points);
  EXPECT_EQ(row(view, 1).cell().get_text(), "");
  EXPECT_FALSE(row(view, 1).cell().is_sensitive());
  EXPECT_EQ(row(view, 1).derivedGrade(), "");
  EXPECT_TRUE(isShown("1 abwesend"));
}

TEST(ExamScreen, TextTypedInOneRowSurvivesAnotherRowsWrite) {
  ExamFixture fixture;
  AppHarness harness([&](const auto& dir) { fixture = prepareExamClass(dir); });
  auto& view = openExam(harness, fixture);
  // Kept as a raw pointer so the test can later check that the row object itself was not rebuilt.
  EntryRow* third = &row(view, 2);

  third->focusCell();
  settle();
  // Real key presses leave "4+" typed but not committed in the third row.
  for (const guint key : {GDK_KEY_4, GDK_KEY_plus}) pressKey(harness.window(), key);
  ASSERT_EQ(third->cell().get_text(), "4+");
  // The second row is written (as by its own commit) while the third has the focus.
  auto repository = harness.services().read(app::services::examRepository);
  // A write from outside the view: waitFor waits for the repository, then the row's text is waited
  // for because the gradebook reaches the view later.
  waitFor(repository->setGrade(fixture.examId, fixture.studentIds[1], domain::Grade{3}));
  ASSERT_TRUE(waitUntil([&] { return row(view, 1).cell().get_text() == "3"; }));
  // And once more, with the focus still in the third row.
  waitFor(repository->setGrade(fixture.examId, fixture.studentIds[0], domain::Grade{1}));
  ASSERT_TRUE(waitUntil([&] { return row(view, 0).cell().get_text() == "1"; }));
  settle();

  // Same address means the row survived the refresh with its focus and typed text.
  EXPECT_EQ(&row(view, 2), third) << "the row was rebuilt";
  EXPECT_TRUE(third->cell().is_focus());
  EXPECT_EQ(third->cell().get_text(), "4+");
  // Its own student written meanwhile (from elsewhere): the typed text still stays.
  waitFor(repository->setGrade(fixture.examId, fixture.studentIds[2], domain::Grade{2}));
  // value() reflects the stored "2" while the cell's text keeps the uncommitted "4+".
  ASSERT_TRUE(waitUntil([&] { return third->cell().value() == "2"; }));
  settle();
  EXPECT_TRUE(third->cell().is_focus());
  EXPECT_EQ(third->cell().get_text(), "4+");
  pressKey(harness.window(), GDK_KEY_Return);
  ASSERT_TRUE(waitUntil([&] { return storedGrade(harness, fixture, 2) == "4+"; }));
}

TEST(ExamScreen, StudentsDeactivatedBeforeTheExamAreHiddenAndCounted) {
  for (const auto& [deactivated, notice] :
       std::vector<std::pair<std::vector<int>, std::string>>{
           {{1}, "1 Schüler wurde vor dieser Prüfung deaktiviert und wird nicht angezeigt."},
           {{0, 3}, "2 Schüler wurden vor dieser Prüfung deaktiviert und werden nicht angezeigt."}}) {
    ExamFixture fixture;
    // A structured binding can't be captured by a lambda before C++20, so `deactivated` is copied
    // in by an init-capture.
    AppHarness harness([&, deactivated = deactivated](const auto& dir) {
      ExamFixtureOptions options;
      options.deactivated = deactivated;
      fixture = prepareExamClass(dir, options);
    });
    auto& view = openExam(harness, fixture);
    // Deactivated students get no row, and the notice's wording follows the count: singular for
    // one, plural for two.
    EXPECT_EQ(view.entryList().rows().size(), 4u - deactivated.size());
    for (const auto& r : view.entryList().rows()) {
      for (int index : deactivated) EXPECT_NE(r->studentId(), fixture.studentIds[index]);
    }
    EXPECT_EQ(view.hiddenNotice(), notice);
    EXPECT_TRUE(isShown(notice));
  }
}

TEST(ExamScreen, AFailedWriteSaysSoInGermanAndTheCellShowsTheStoredValueAgain) {
  ExamFixture fixture;
  AppHarness harness([&](const auto& dir) { fixture = prepareExamClass(dir); });
  auto& view = openExam(harness, fixture);
  typeIntoRow(row(view, 0), "3");
  ASSERT_TRUE(waitUntil([&] { return storedGrade(harness, fixture, 0) == "3"; }));

  // Another program holds the database's write lock: the engine refuses the next write.
  auto other = data::Connection::open((harness.dataDir() / "vidaroradi.sqlite").string());
  // BEGIN IMMEDIATE in another connection takes SQLite's write lock, so the application's next
  // write fails with "database is locked".
  other.exec("BEGIN IMMEDIATE");
  typeIntoRow(row(view, 0), "1");
  ASSERT_TRUE(waitUntil([&] { return harness.toaster().showing(); }));
  EXPECT_TRUE(harness.toaster().isError());
  EXPECT_EQ(harness.toaster().text(), "Fehler: Das Ergebnis konnte nicht gespeichert werden.");
  EXPECT_THAT(harness.toaster().detail(), ::testing::HasSubstr("database is locked"));
  // After the failure the cell shows the stored "3" again, not the typed "1".
  EXPECT_EQ(row(view, 0).cell().get_text(), "3") << "the stored grade, not the typed one";
  EXPECT_TRUE(row(view, 0).cell().is_focus()) << "Enter does not move on";
  EXPECT_EQ(storedGrade(harness, fixture, 0), "3");

  // A refused tick goes back to what is stored as well.
  row(view, 1).absentBox().set_active(true);
  // The refused tick is also undone in the checkbox once its answer has come back.
  settleWrites();
  EXPECT_FALSE(row(view, 1).absentBox().get_active());

  // Releasing the lock lets the same commit succeed.
  other.exec("ROLLBACK");
  typeIntoRow(row(view, 0), "1");
  ASSERT_TRUE(waitUntil([&] { return storedGrade(harness, fixture, 0) == "1"; }));
}

TEST(ExamScreen, AMissingExamSaysSo) {
  ExamFixture fixture;
  AppHarness harness([&](const auto& dir) { fixture = prepareExamClass(dir); });
  openExam(harness, fixture);
  auto repository = harness.services().read(app::services::examRepository);
  // The exam is removed underneath the open screen; the screen must notice through the gradebook
  // and show its message.
  waitFor(repository->remove(fixture.examId));
  EXPECT_TRUE(waitUntil([] { return isShown("Diese Prüfung existiert nicht mehr."); }));
}

// Ticking "Abwesend" on a row whose cell shows an error: the disabled cell drops the error's
// border and tooltip with its text.
TEST(ExamScreen, TickingAbsentClearsTheCellsError) {
  ExamFixture fixture;
  AppHarness harness([&](const auto& dir) { fixture = prepareExamClass(dir); });
  auto& view = openExam(harness, fixture);
  typeIntoRow(row(view, 1), "abc");
  ASSERT_EQ(row(view, 1).error(), kInvalidGrade);
  ASSERT_TRUE(row(view, 1).cell().is_focus());

  // clicked() toggles the box without moving the focus, so the cell with the error still has it
  // when it is disabled.
  row(view, 1).absentBox().clicked();  // as a click on the box, the cell keeping the focus
  ASSERT_TRUE(waitUntil([&] {
    auto entry = storedEntry(harness, fixture, 1);
    return entry && entry->state == domain::GradeState::absent;
  }));
  settleWrites();
  EXPECT_FALSE(row(view, 1).cell().is_sensitive());
  EXPECT_FALSE(row(view, 1).error());
  EXPECT_FALSE(hasErrorBorder(row(view, 1)));
  EXPECT_EQ(row(view, 1).cell().get_tooltip_text(), "");
  EXPECT_EQ(row(view, 1).cell().get_text(), "");
}

// A write the database refuses is said, and the "Abwesend" tick goes back to what is stored.
// Refused after the exam screen was left, it is still said, by the window.
TEST(ExamScreen, ARefusedAbsenceIsSaidAndTheTickGoesBack) {
  ExamFixture fixture;
  AppHarness harness([&](const auto& dir) { fixture = prepareExamClass(dir); });
  auto& view = openExam(harness, fixture);
  // The lock is held for the whole test, so every write below is refused.
  DatabaseLock lock(harness.dataDir() / "vidaroradi.sqlite");

  clickOn(row(view, 1).absentBox());  // a click on the box, as the teacher ticks it
  ASSERT_TRUE(waitUntil([&] { return harness.toaster().showing(); }));
  EXPECT_TRUE(harness.toaster().isError());
  EXPECT_EQ(harness.toaster().text().rfind("Fehler: ", 0), 0u) << harness.toaster().text();
  settleWrites();
  EXPECT_FALSE(row(view, 1).absentBox().get_active());
  EXPECT_TRUE(row(view, 1).cell().is_sensitive());
  EXPECT_FALSE(storedEntry(harness, fixture, 1));

  // Hidden so that the wait below sees the toast of the second refusal, not the first.
  harness.toaster().hideToast();
  row(view, 2).absentBox().set_active(true);
  // Leaving the screen right after the tick: the refusal arrives when no exam view exists, and the
  // window still reports it.
  harness.services().read(app::services::router)->go(app::Routes::schoolClass(fixture.classId));
  ASSERT_EQ(examView(harness), nullptr);  // the screen is gone before the refusal arrives
  ASSERT_TRUE(waitUntil([&] { return harness.toaster().showing(); }));
  EXPECT_TRUE(harness.toaster().isError());
  EXPECT_FALSE(storedEntry(harness, fixture, 2));
}

}  // namespace
}  // namespace vidaroradi::testing::ui
