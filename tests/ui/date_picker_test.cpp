// The date picker in the exam dialog, driven through the calendar's own controls and real
// key and pointer events: browsing never changes the date, only a pick does, and the
// calendar lies wholly inside the dialog.

#include <gtest/gtest.h>
#include <gtkmm/calendar.h>

#include <functional>
#include <string>

#include "app/views/date_picker.h"
#include "features/exams/exam_dialog.h"
#include "l10n/formatting.h"
#include "ui/class_data.h"
#include "ui/support/app_harness.h"
#include "ui/support/capture.h"
#include "ui/support/input.h"
#include "ui/support/tree.h"
#include "ui/support/widgets.h"

namespace vidaroradi::testing::ui {
namespace {

struct Shown {
  int year;
  int month;  // 1..12
  int day;
  bool operator==(const Shown&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Shown& s) {
  return out << s.day << "." << s.month << "." << s.year;
}

class DatePickerTest : public ::testing::Test {
 protected:
  AppHarness harness;
  std::unique_ptr<features::ExamDialog> dialog;

  void openDialog(domain::DateTime date) {
    dialog = std::make_unique<features::ExamDialog>("Test 1", date, true);
    dialog->placeOver(harness.root());
    dialog->present();
    settle();
  }
  app::DatePicker& picker() { return *descendantsOf<app::DatePicker>(*dialog).at(0); }
  Gtk::Calendar& calendar() { return picker().calendar(); }
  Shown inCalendar() {
    guint y = 0, m = 0, d = 0;
    calendar().get_date(y, m, d);
    return {static_cast<int>(y), static_cast<int>(m) + 1, static_cast<int>(d)};
  }
  std::string chosen() { return l10n::formatDate(dialog->chosenDate()); }
  // Opens the calendar with a click on the date button.
  void openCalendar() {
    clickOn(picker().button());
    ASSERT_TRUE(picker().isOpen());
    ASSERT_TRUE(calendar().is_focus());
  }
};

// The calendar's header: the month with its arrows on the left, the year with its arrows
// on the right.
void clickMonthBack(Gtk::Calendar& c) { clickAt(c, 8, 10); }
void clickYearForward(Gtk::Calendar& c) { clickAt(c, c.get_allocated_width() - 8, 10); }

TEST_F(DatePickerTest, BrowsingMonthsAndYearsKeepsTheDate) {
  struct Case {
    std::string what;
    std::function<void(Gtk::Calendar&)> browse;
    Shown shownAfter;
  };
  const Case cases[] = {
      {"Ctrl+→", [](Gtk::Calendar& c) { pressKey(c, GDK_KEY_Right, GDK_CONTROL_MASK); },
       {2026, 3, 1}},
      {"Ctrl+←", [](Gtk::Calendar& c) { pressKey(c, GDK_KEY_Left, GDK_CONTROL_MASK); },
       {2026, 1, 1}},
      {"PageDown", [](Gtk::Calendar& c) { pressKey(c, GDK_KEY_Page_Down); }, {2026, 3, 1}},
      {"PageUp", [](Gtk::Calendar& c) { pressKey(c, GDK_KEY_Page_Up); }, {2026, 1, 1}},
      {"month arrow", clickMonthBack, {2026, 1, 1}},
      {"year arrow", clickYearForward, {2027, 2, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    openDialog(day(2026, 2, 1));
    openCalendar();
    c.browse(calendar());
    EXPECT_EQ(inCalendar(), c.shownAfter) << "the calendar did not browse";
    EXPECT_TRUE(picker().isOpen());
    EXPECT_EQ(chosen(), "01.02.2026");
    EXPECT_EQ(picker().button().get_label(), "01.02.2026");

    // Closed without a pick: the date stays, and the calendar opens on it again.
    pressKey(calendar(), GDK_KEY_Escape);
    EXPECT_FALSE(picker().isOpen());
    EXPECT_EQ(chosen(), "01.02.2026");
    EXPECT_FALSE(openDialogs(harness.window()).empty()) << "Escape closed the dialog";
    openCalendar();
    EXPECT_EQ(inCalendar(), (Shown{2026, 2, 1}));
    dialog.reset();
    settle();
  }
}

TEST_F(DatePickerTest, TheKeyboardCursorStartsOnTheShownDateAndEnterOrSpacePicks) {
  struct Case {
    guint confirmKey;
    std::string expected;
  };
  for (const auto& c : {Case{GDK_KEY_space, "13.12.2026"}, Case{GDK_KEY_Return, "13.12.2026"}}) {
    openDialog(day(2026, 12, 14));
    // As a keyboard user: Enter on "Datum" opens the calendar, ← moves the cursor, then pick.
    picker().button().grab_focus();
    pressKey(picker().button(), GDK_KEY_Return);
    ASSERT_TRUE(picker().isOpen());
    pressKey(calendar(), GDK_KEY_Left);
    EXPECT_EQ(chosen(), "14.12.2026") << "moving the cursor is no pick";
    pressKey(calendar(), c.confirmKey);
    EXPECT_EQ(chosen(), c.expected);
    EXPECT_EQ(picker().button().get_label(), c.expected);
    EXPECT_FALSE(picker().isOpen()) << "a pick closes the calendar";
    dialog.reset();
    settle();
  }
  // Down a week across the month's end, then browse a month back and pick there.
  openDialog(day(2026, 12, 28));
  openCalendar();
  pressKey(calendar(), GDK_KEY_Down);
  EXPECT_EQ(inCalendar(), (Shown{2027, 1, 4}));
  pressKey(calendar(), GDK_KEY_Page_Up);
  pressKey(calendar(), GDK_KEY_space);
  EXPECT_EQ(chosen(), "04.12.2026");
}

TEST_F(DatePickerTest, AClickOnADayPicksIt) {
  openDialog(day(2026, 2, 1));
  openCalendar();
  clickMonthBack(calendar());
  ASSERT_EQ(inCalendar(), (Shown{2026, 1, 1}));
  // The middle of the calendar is a day in the middle of January.
  clickOn(calendar());
  const Shown picked = inCalendar();
  EXPECT_EQ(picked.month, 1);
  EXPECT_GT(picked.day, 7);
  EXPECT_EQ(chosen(), l10n::formatDate(day(picked.year, picked.month, picked.day)));
  EXPECT_FALSE(picker().isOpen());
}

TEST_F(DatePickerTest, TheOpenCalendarLiesWhollyInsideTheExamDialog) {
  openDialog(day(2026, 12, 14));
  openCalendar();
  settle();
  const auto inWindow = boundsInWindow(calendar());
  const auto window = boundsOnScreen(*dialog);
  EXPECT_GE(inWindow.get_x(), 0);
  EXPECT_GE(inWindow.get_y(), 0);
  EXPECT_LE(inWindow.get_x() + inWindow.get_width(), window.get_width());
  EXPECT_LE(inWindow.get_y() + inWindow.get_height(), window.get_height());
  // The month header is drawn: it is not the dialog's plain background.
  auto picture = captureWindow(*dialog);
  bool drawn = false;
  for (int x = inWindow.get_x(); x < inWindow.get_x() + inWindow.get_width(); ++x) {
    drawn |= pixelAt(picture, x, inWindow.get_y() + 10) != Rgb{255, 255, 255};
  }
  EXPECT_TRUE(drawn);
}

}  // namespace
}  // namespace vidaroradi::testing::ui
