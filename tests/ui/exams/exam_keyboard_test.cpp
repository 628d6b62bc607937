// Entering results with the keyboard alone, each key a real key event in the shown window:
// Tab, Shift+Tab and Enter go from cell to cell, "Abwesend" is no stop between two cells,
// Alt+A and Space tick it, and a result that a tick removed comes back with "Rückgängig".

#include <gtest/gtest.h>

#include <string>

#include "app/views/toaster.h"
#include "ui/exams/exam_fixture.h"
#include "ui/support/input.h"
#include "ui/support/keys.h"
#include "ui/support/wait.h"
#include "ui/support/widgets.h"

namespace vidaroradi::testing::ui {
namespace {

using features::EntryRow;

class ExamKeyboard : public ::testing::Test {
 protected:
  explicit ExamKeyboard(ExamFixtureOptions options = {}) : options_(std::move(options)) {}

  ExamFixtureOptions options_;
  ExamFixture fixture;
  AppHarness harness{[this](const auto& dir) { fixture = prepareExamClass(dir, options_); }};

  features::ExamView& view() {
    if (!view_) view_ = &openExam(harness, fixture);
    return *view_;
  }
  EntryRow& row(std::size_t index) { return *view().entryList().rows().at(index); }

  void press(guint keyval, GdkModifierType modifiers = GdkModifierType(0)) {
    pressKey(harness.window(), keyval, modifiers);
  }
  void type(const std::string& text) {
    for (const gunichar c : Glib::ustring(text)) press(gdk_unicode_to_keyval(c));
  }

  std::optional<data::GradeEntry> stored(int index) {
    auto gradebook = currentGradebook(harness, fixture.classId);
    if (!gradebook) return std::nullopt;
    const auto exam = gradebook->exam(fixture.examId);
    const auto student = gradebook->student(fixture.studentIds.at(index));
    if (!exam || !student) return std::nullopt;
    return gradebook->entry(*exam, *student);
  }
  // "2-", "abwesend" or "" (nothing stored), as the database holds it.
  std::string storedText(int index) {
    const auto entry = stored(index);
    if (!entry) return "";
    if (entry->state == domain::GradeState::absent) return "abwesend";
    if (entry->points) return domain::formatPoints(*entry->points);
    const auto grade = data::Gradebook::gradeOf(entry);
    return grade ? grade->toString() : "?";
  }
  bool waitStored(int index, const std::string& text) {
    return waitUntil([&] { return storedText(index) == text; });
  }

  // The widget takes the focus (Enter moves on once its write has come back).
  bool focused(Gtk::Widget& widget) {
    return waitUntil([&] { return widget.is_focus(); });
  }

  // The widget that has the keyboard focus, described for a failure message.
  std::string focusName() {
    Gtk::Widget* focus = harness.window().get_focus();
    if (!focus) return "nothing";
    return std::string(G_OBJECT_TYPE_NAME(focus->gobj())) + " \"" +
           focus->get_accessible()->get_name() + "\"";
  }

 private:
  features::ExamView* view_ = nullptr;
};

TEST_F(ExamKeyboard, TabAndShiftTabGoFromCellToCellAndEveryTypedGradeIsStored) {
  row(0).focusCell();
  settle();
  type("2-");
  press(GDK_KEY_Tab);
  ASSERT_TRUE(focused(row(1).cell())) << "Tab went to " << focusName();
  type("3");
  press(GDK_KEY_Tab);
  ASSERT_TRUE(focused(row(2).cell())) << "Tab went to " << focusName();
  type("4+");
  press(GDK_KEY_Tab, GDK_SHIFT_MASK);
  ASSERT_TRUE(focused(row(1).cell())) << "Shift+Tab went to " << focusName();
  press(GDK_KEY_Tab, GDK_SHIFT_MASK);
  ASSERT_TRUE(focused(row(0).cell())) << "Shift+Tab went to " << focusName();
  // Enter moves on as Tab does, over the "Abwesend" box as well.
  press(GDK_KEY_Return);
  ASSERT_TRUE(focused(row(1).cell())) << "Enter went to " << focusName();
  press(GDK_KEY_Return);
  ASSERT_TRUE(focused(row(2).cell())) << "Enter went to " << focusName();
  press(GDK_KEY_Tab);
  ASSERT_TRUE(focused(row(3).cell())) << "Tab went to " << focusName();
  type("1");
  press(GDK_KEY_Return);
  ASSERT_TRUE(waitStored(3, "1"));

  settleWrites();
  EXPECT_EQ(storedText(0), "2-");
  EXPECT_EQ(storedText(1), "3");
  EXPECT_EQ(storedText(2), "4+");
  EXPECT_EQ(storedText(3), "1");
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(row(i).absentBox().get_active()) << i;
  // Tab in the last row leaves the list as it does anywhere else.
  press(GDK_KEY_Tab);
  EXPECT_FALSE(row(3).holdsFocus());
  EXPECT_FALSE(row(3).absentBox().is_focus());
}

TEST_F(ExamKeyboard, NoSingleKeyOnAGradedRowRemovesItsResult) {
  row(0).focusCell();
  settle();
  type("2");
  press(GDK_KEY_Return);
  ASSERT_TRUE(waitStored(0, "2"));
  // Whatever single key follows in the row's cell or on its box, the grade stays.
  for (const guint key : {guint(GDK_KEY_Tab), guint(GDK_KEY_ISO_Left_Tab), guint(GDK_KEY_Return),
                          guint(GDK_KEY_KP_Enter), guint(GDK_KEY_a)}) {
    SCOPED_TRACE(gdk_keyval_name(key));
    row(0).focusCell();
    settle();
    press(key, key == GDK_KEY_ISO_Left_Tab ? GDK_SHIFT_MASK : GdkModifierType(0));
    settleWrites();
    EXPECT_EQ(storedText(0), "2");
    row(0).absentBox().grab_focus();
    settle();
    press(key, key == GDK_KEY_ISO_Left_Tab ? GDK_SHIFT_MASK : GdkModifierType(0));
    settleWrites();
    EXPECT_EQ(storedText(0), "2");
    EXPECT_FALSE(row(0).absentBox().get_active());
  }
}

TEST_F(ExamKeyboard, AltAMarksAbsentAndRueckgaengigBringsTheGradeBack) {
  row(1).focusCell();
  settle();
  type("3");
  press(GDK_KEY_Return);
  ASSERT_TRUE(waitStored(1, "3"));
  press(GDK_KEY_Tab, GDK_SHIFT_MASK);
  ASSERT_TRUE(focused(row(1).cell()));

  // A grade typed but not yet committed goes with the mark, it is not written first.
  type("5");
  press(GDK_KEY_a, GDK_MOD1_MASK);
  ASSERT_TRUE(waitStored(1, "abwesend"));
  settleWrites();
  EXPECT_TRUE(row(1).absentBox().get_active());
  EXPECT_FALSE(row(1).cell().is_sensitive());
  EXPECT_TRUE(focused(row(1).absentBox())) << "the focus stays in the row: " << focusName();
  auto& toaster = harness.toaster();
  ASSERT_TRUE(toaster.showing());
  EXPECT_FALSE(toaster.isError());
  EXPECT_EQ(toaster.text(), "Anna Schüler02 ist abwesend, das Ergebnis 3 wurde entfernt.");
  EXPECT_EQ(toaster.actionLabel(), "Rückgängig");
  EXPECT_TRUE(isShown("Rückgängig"));

  // Enter on the box moves on and leaves the tick alone.
  press(GDK_KEY_Return);
  EXPECT_TRUE(focused(row(2).cell())) << "Enter went to " << focusName();
  settleWrites();
  EXPECT_EQ(storedText(1), "abwesend");

  // The toast's button, clicked: the grade is back, the focus stays where the teacher types.
  clickOn(toaster.actionButton());
  ASSERT_TRUE(waitStored(1, "3"));
  settleWrites();
  EXPECT_FALSE(toaster.showing());
  EXPECT_FALSE(row(1).absentBox().get_active());
  EXPECT_EQ(row(1).cell().get_text(), "3");
  EXPECT_TRUE(row(1).cell().is_sensitive());
  EXPECT_TRUE(focused(row(2).cell())) << focusName();
}

TEST_F(ExamKeyboard, SpaceOnTheBoxTicksAndClearsAndCtrlZUndoesTheTick) {
  row(0).focusCell();
  settle();
  type("2");
  press(GDK_KEY_Return);
  ASSERT_TRUE(waitStored(0, "2"));

  // On the box (as after a click beside the cell), Space ticks it: the grade goes, the toast
  // offers it back, and Ctrl+Z takes the offer.
  row(0).absentBox().grab_focus();
  settle();
  press(GDK_KEY_space);
  ASSERT_TRUE(waitStored(0, "abwesend"));
  settleWrites();
  ASSERT_EQ(harness.toaster().actionLabel(), "Rückgängig");
  press(GDK_KEY_z, GDK_CONTROL_MASK);
  ASSERT_TRUE(waitStored(0, "2"));
  settleWrites();
  EXPECT_EQ(row(0).cell().get_text(), "2");

  // An absent student's row is one stop too: its box, between the cells before and after.
  clickOn(row(2).absentBox());
  ASSERT_TRUE(waitStored(2, "abwesend"));
  settleWrites();
  EXPECT_EQ(harness.toaster().actionLabel(), "") << "no result was removed";
  row(1).focusCell();
  settle();
  press(GDK_KEY_Tab);
  ASSERT_TRUE(focused(row(2).absentBox())) << "Tab went to " << focusName();
  press(GDK_KEY_Tab);
  ASSERT_TRUE(focused(row(3).cell())) << "Tab went to " << focusName();
  press(GDK_KEY_Tab, GDK_SHIFT_MASK);
  ASSERT_TRUE(focused(row(2).absentBox())) << "Shift+Tab went to " << focusName();
  // Space clears it; the cell is enabled and takes the focus for the grade.
  press(GDK_KEY_space);
  ASSERT_TRUE(waitStored(2, ""));
  ASSERT_TRUE(waitUntil([&] { return row(2).cell().is_focus(); })) << focusName();
  type("4");
  press(GDK_KEY_Return);
  EXPECT_TRUE(waitStored(2, "4"));
}

// A result entered after the tick is not overwritten by a late "Rückgängig".
TEST_F(ExamKeyboard, RueckgaengigLeavesAResultEnteredSinceTheTick) {
  row(0).focusCell();
  settle();
  type("2");
  press(GDK_KEY_Return);
  ASSERT_TRUE(waitStored(0, "2"));
  row(0).focusCell();
  settle();
  press(GDK_KEY_a, GDK_MOD1_MASK);
  ASSERT_TRUE(waitStored(0, "abwesend"));
  settleWrites();
  ASSERT_EQ(harness.toaster().actionLabel(), "Rückgängig");
  // Cleared and graded anew, from the box and the cell, while the toast still stands.
  press(GDK_KEY_a, GDK_MOD1_MASK);
  ASSERT_TRUE(waitStored(0, ""));
  ASSERT_TRUE(waitUntil([&] { return row(0).cell().is_focus(); })) << focusName();
  type("5");
  press(GDK_KEY_Return);
  ASSERT_TRUE(waitStored(0, "5"));
  ASSERT_TRUE(harness.toaster().runAction());
  settleWrites();
  EXPECT_EQ(storedText(0), "5");
}

ExamFixtureOptions pointsOutOf20() {
  ExamFixtureOptions points;
  points.totalPoints = 20;
  return points;
}

class ExamKeyboardPoints : public ExamKeyboard {
 protected:
  ExamKeyboardPoints() : ExamKeyboard(pointsOutOf20()) {}
};

TEST_F(ExamKeyboardPoints, TabCarriesPointsOnAndAnUndoneTickBringsThePointsBack) {
  row(0).focusCell();
  settle();
  type("17,5");
  ASSERT_EQ(row(0).cell().get_text(), "17,5");
  press(GDK_KEY_Tab);
  ASSERT_TRUE(focused(row(1).cell())) << "Tab went to " << focusName();
  type("25");  // above the total: refused, the row says so, Tab still moves on
  press(GDK_KEY_Tab);
  ASSERT_TRUE(focused(row(2).cell())) << "Tab went to " << focusName();
  ASSERT_TRUE(waitStored(0, "17,5")) << storedText(0) << " / " << row(0).cell().get_text();
  settleWrites();
  EXPECT_EQ(storedText(1), "");
  EXPECT_TRUE(row(1).error().has_value());

  press(GDK_KEY_Tab, GDK_SHIFT_MASK);
  press(GDK_KEY_Tab, GDK_SHIFT_MASK);
  ASSERT_TRUE(focused(row(0).cell())) << focusName();
  press(GDK_KEY_a, GDK_MOD1_MASK);
  ASSERT_TRUE(waitStored(0, "abwesend"));
  settleWrites();
  EXPECT_EQ(harness.toaster().text(),
            "Anna Schüler01 ist abwesend, das Ergebnis 17,5 / 20 wurde entfernt.");
  EXPECT_EQ(row(0).derivedGrade(), "");
  press(GDK_KEY_z, GDK_CONTROL_MASK);
  ASSERT_TRUE(waitStored(0, "17,5"));
  settleWrites();
  EXPECT_EQ(row(0).cell().get_text(), "17,5");
  EXPECT_EQ(row(0).derivedGrade(), "2");
}

}  // namespace
}  // namespace vidaroradi::testing::ui
