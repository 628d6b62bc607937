/*
 * Maps GDK key presses to a cursor step or a pick, and moves a day by days and months with
 * std::chrono arithmetic, keeping results within the years 1 to 9999.
 */
#include "app/views/calendar_keys.h"

#include <algorithm>
#include <chrono>

namespace vidaroradi::app {

namespace {

constexpr int kFirstYear = 1;
constexpr int kLastYear = 9999;

CalendarDay fromChrono(std::chrono::year_month_day date) {
  return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
          static_cast<int>(static_cast<unsigned>(date.day()))};
}

// Years outside the range collapse to the nearest end: year 0 gives 1 January 1, year 10000 gives
// 31 December 9999.
CalendarDay clamped(CalendarDay day) {
  if (day.year < kFirstYear) return {kFirstYear, 1, 1};
  if (day.year > kLastYear) return {kLastYear, 12, 31};
  return day;
}

}  // namespace

std::optional<CalendarKey> calendarKey(guint keyval, GdkModifierType state) {
  const bool control = (state & GDK_CONTROL_MASK) != 0;
  const bool shift = (state & GDK_SHIFT_MASK) != 0;
  switch (keyval) {
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
      // Control turns Left and Right from a day step into a month step; the Page keys step a
      // month, or a year with Control or Shift.
      return CalendarKey{control ? CalendarStep{0, -1} : CalendarStep{-1, 0}};
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
      return CalendarKey{control ? CalendarStep{0, 1} : CalendarStep{1, 0}};
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
      return CalendarKey{CalendarStep{-7, 0}};
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
      return CalendarKey{CalendarStep{7, 0}};
    case GDK_KEY_Page_Up:
    case GDK_KEY_KP_Page_Up:
      return CalendarKey{CalendarStep{0, control || shift ? -12 : -1}};
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down:
      return CalendarKey{CalendarStep{0, control || shift ? 12 : 1}};
    case GDK_KEY_space:
    case GDK_KEY_KP_Space:
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
      return CalendarKey{std::nullopt, true};
    default:
      return std::nullopt;
  }
}

CalendarDay moved(CalendarDay from, CalendarStep step) {
  using namespace std::chrono;
  // Counts months from year 0 so a month step can cross years: from March 2024 with step -3,
  // 2024*12+2-3 = 24287, which gives year 2023 and month 11+1 = 12.
  const int monthIndex = from.year * 12 + (from.month - 1) + step.months;
  const year_month month{year{monthIndex / 12}, std::chrono::month{unsigned(monthIndex % 12 + 1)}};
  if (static_cast<int>(month.year()) < kFirstYear || static_cast<int>(month.year()) > kLastYear) {
    return clamped({static_cast<int>(month.year()), 1, 1});
  }
  const unsigned lastDay = static_cast<unsigned>(year_month_day_last{month / last}.day());
  // The day is clamped to the month's length before days are added: 31 January 2024 plus one month
  // gives 29 February, then step.days runs across month ends through sys_days.
  const year_month_day inMonth{month / std::chrono::day{std::min(unsigned(from.day), lastDay)}};
  return clamped(fromChrono(year_month_day{sys_days{inMonth} + days{step.days}}));
}

}  // namespace vidaroradi::app
