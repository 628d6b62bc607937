// The date picker in the exam and class dialogs, driven through the calendar's own controls
// and real key and pointer events: browsing never changes the date, only a pick does, the
// keyboard cursor starts on the shown date, and the calendar lies wholly inside the dialog.

#include <gtest/gtest.h>
#include <gtkmm/calendar.h>
#include <gtkmm/popover.h>

#include <functional>
#include <memory>
#include <string>

#include "app/views/date_picker.h"
#include "features/classes/class_dialog.h"
#include "features/exams/exam_dialog.h"
#include "l10n/formatting.h"
#include "ui/class_data.h"
#include "ui/support/app_harness.h"
#include "ui/support/capture.h"
#include "ui/support/input.h"
#include "ui/support/tree.h"
#include "ui/support/wait.h"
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
  std::unique_ptr<app::FormDialog> dialog;

  features::ExamDialog& examDialog() { return dynamic_cast<features::ExamDialog&>(*dialog); }
  void openExamDialog(domain::DateTime date) {
    dialog = std::make_unique<features::ExamDialog>("Test 1", date, true);
    present();
  }
  void present() {
    dialog->placeOver(harness.root());
    dialog->present();
    settle();
  }
  void closeDialog() {
    dialog.reset();
    settle();
  }
  app::DatePicker& picker() { return *descendantsOf<app::DatePicker>(*dialog).at(0); }
  Gtk::Calendar& calendar() { return picker().calendar(); }
  bool isOpen() { return picker().get_popover()->get_visible(); }
  Shown inCalendar() {
    guint y = 0, m = 0, d = 0;
    calendar().get_date(y, m, d);
    return {static_cast<int>(y), static_cast<int>(m) + 1, static_cast<int>(d)};
  }
  std::string chosen() { return l10n::formatDate(examDialog().chosenDate()); }
  // The calendar opens once the dialog has grown to hold it.
  // The calendar is popped up at once or once the dialog has grown to hold it, and laid out
  // on the dialog's next frame (a click before lands where it is not yet).
  bool opens() {
    if (!waitUntil([this] { return isOpen() && calendar().get_mapped(); })) return false;
    captureWindow(*dialog);
    return true;
  }
  // Opens the calendar with a click on the date button.
  void openCalendar() {
    clickOn(picker());
    ASSERT_TRUE(opens());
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
      {"Ctrl+PageDown", [](Gtk::Calendar& c) { pressKey(c, GDK_KEY_Page_Down, GDK_CONTROL_MASK); },
       {2027, 2, 1}},
      {"month arrow", clickMonthBack, {2026, 1, 1}},
      {"year arrow", clickYearForward, {2027, 2, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    openExamDialog(day(2026, 2, 1));
    openCalendar();
    c.browse(calendar());
    EXPECT_EQ(inCalendar(), c.shownAfter) << "the calendar did not browse";
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(chosen(), "01.02.2026");
    EXPECT_EQ(picker().get_label(), "01.02.2026");

    // Closed without a pick: the date stays, and the calendar opens on it again.
    pressKey(calendar(), GDK_KEY_Escape);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(chosen(), "01.02.2026");
    EXPECT_FALSE(openDialogs(harness.window()).empty()) << "Escape closed the dialog";
    openCalendar();
    EXPECT_EQ(inCalendar(), (Shown{2026, 2, 1}));
    closeDialog();
  }
}

TEST_F(DatePickerTest, TheKeyboardCursorStartsOnTheShownDateAndEnterOrSpacePicks) {
  for (const guint confirmKey : {GDK_KEY_space, GDK_KEY_Return}) {
    SCOPED_TRACE(gdk_keyval_name(confirmKey));
    openExamDialog(day(2026, 12, 14));
    // As a keyboard user: Enter on "Datum" opens the calendar, ← moves the cursor, then pick.
    picker().grab_focus();
    pressKey(picker(), GDK_KEY_Return);
    ASSERT_TRUE(opens());
    ASSERT_TRUE(calendar().is_focus());
    pressKey(calendar(), GDK_KEY_Left);
    EXPECT_EQ(chosen(), "14.12.2026") << "moving the cursor is no pick";
    EXPECT_EQ(inCalendar(), (Shown{2026, 12, 13})) << "the cursor is the selected day";
    pressKey(calendar(), confirmKey);
    EXPECT_EQ(chosen(), "13.12.2026");
    EXPECT_EQ(picker().get_label(), "13.12.2026");
    EXPECT_FALSE(isOpen()) << "a pick closes the calendar";
    EXPECT_FALSE(openDialogs(harness.window()).empty()) << "Enter confirmed the dialog";
    closeDialog();
  }
  // Down a week across the year's end, a month back, and a pick there.
  openExamDialog(day(2026, 12, 28));
  openCalendar();
  pressKey(calendar(), GDK_KEY_Down);
  EXPECT_EQ(inCalendar(), (Shown{2027, 1, 4}));
  pressKey(calendar(), GDK_KEY_Page_Up);
  EXPECT_EQ(chosen(), "28.12.2026");
  pressKey(calendar(), GDK_KEY_space);
  EXPECT_EQ(chosen(), "04.12.2026");
}

TEST_F(DatePickerTest, AClickOnADayPicksIt) {
  openExamDialog(day(2026, 2, 1));
  openCalendar();
  clickMonthBack(calendar());
  ASSERT_EQ(inCalendar(), (Shown{2026, 1, 1}));
  EXPECT_EQ(chosen(), "01.02.2026");
  // The middle of the calendar is a day in the middle of January.
  clickOn(calendar());
  const Shown picked = inCalendar();
  EXPECT_EQ(picked.month, 1);
  EXPECT_GT(picked.day, 7);
  EXPECT_EQ(chosen(), l10n::formatDate(day(picked.year, picked.month, picked.day)));
  EXPECT_EQ(picker().get_label(), chosen());
  EXPECT_FALSE(isOpen());

  // A day of the next month, greyed in the last row, is a pick too: January 2026's grid
  // ends on Sunday 8 February.
  openCalendar();
  ASSERT_EQ(inCalendar().month, 1);
  clickAt(calendar(), calendar().get_allocated_width() - 14, calendar().get_allocated_height() - 10);
  EXPECT_FALSE(isOpen());
  EXPECT_EQ(chosen(), "08.02.2026");
}

TEST_F(DatePickerTest, TheOpenCalendarLiesWhollyInsideTheExamDialog) {
  openExamDialog(day(2026, 12, 14));
  const auto before = captureWindow(*dialog);
  openCalendar();
  const auto after = captureWindow(*dialog);
  const auto calendarArea = boundsInWindow(calendar());
  const auto window = boundsOnScreen(*dialog);
  EXPECT_GE(calendarArea.get_y(), boundsInWindow(picker()).get_y() + picker().get_allocated_height())
      << "the calendar opens below the date";
  EXPECT_GE(calendarArea.get_x(), 0);
  EXPECT_LE(calendarArea.get_x() + calendarArea.get_width(), window.get_width());
  EXPECT_LE(calendarArea.get_y() + calendarArea.get_height(), window.get_height());
  ASSERT_LE(calendarArea.get_y() + calendarArea.get_height(), after->get_height());
  // The month header, its arrows and the last row of days are drawn on the window: the pixels
  // there changed when the calendar opened.
  const auto changedInRow = [&](int y) {
    int changed = 0;
    for (int x = calendarArea.get_x(); x < calendarArea.get_x() + calendarArea.get_width(); ++x) {
      if (y < before->get_height() && pixelAt(before, x, y) == pixelAt(after, x, y)) continue;
      ++changed;
    }
    return changed;
  };
  int header = 0;
  for (int y = calendarArea.get_y(); y < calendarArea.get_y() + 20; ++y) header += changedInRow(y);
  EXPECT_GT(header, 100) << "the month header is not shown";
  int lastRows = 0;
  for (int y = calendarArea.get_y() + calendarArea.get_height() - 40;
       y < calendarArea.get_y() + calendarArea.get_height(); ++y) {
    lastRows += changedInRow(y);
  }
  EXPECT_GT(lastRows, 100) << "the last days are not shown";

  EXPECT_EQ(after->get_width(), before->get_width());
  // Closed again, the dialog has its own size back.
  pressKey(calendar(), GDK_KEY_Escape);
  EXPECT_TRUE(waitUntil([&] { return dialog->get_allocated_height() == before->get_height(); }))
      << dialog->get_allocated_height() << " instead of " << before->get_height();
  EXPECT_EQ(captureWindow(*dialog)->get_width(), before->get_width());
}

TEST_F(DatePickerTest, BrowsingInTheClassDialogKeepsTheSecondHalfStart) {
  const auto stored = day(2026, 2, 1);
  dialog = std::make_unique<features::ClassDialog>(
      features::ClassDialog::Mode::edit,
      data::SchoolClass{7, "7b", 2025, stored, day(2020, 1, 1)},
      [] { return day(2025, 9, 1); });
  present();
  auto& classDialog = dynamic_cast<features::ClassDialog&>(*dialog);
  openCalendar();
  pressKey(calendar(), GDK_KEY_Right, GDK_CONTROL_MASK);
  clickMonthBack(calendar());
  clickMonthBack(calendar());
  EXPECT_EQ(inCalendar(), (Shown{2026, 1, 1}));
  pressKey(calendar(), GDK_KEY_Escape);
  auto result = classDialog.submit();
  ASSERT_TRUE(result);
  EXPECT_EQ(result->secondHalfStart, stored);

  openCalendar();
  pressKey(calendar(), GDK_KEY_Right);
  pressKey(calendar(), GDK_KEY_Return);
  result = classDialog.submit();
  ASSERT_TRUE(result);
  EXPECT_EQ(result->secondHalfStart, day(2026, 2, 2));
  EXPECT_EQ(picker().get_label(), "02.02.2026");
}

}  // namespace
}  // namespace vidaroradi::testing::ui
