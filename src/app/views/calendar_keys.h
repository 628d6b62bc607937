#pragma once

// What a key does in the date picker's calendar: the day under the keyboard cursor moves by
// days, months or years, or the day is picked. The cursor is the calendar's selected day, so
// it starts on the shown date and is drawn where the eye expects it.

#include <gdk/gdk.h>

#include <optional>

namespace vidaroradi::app {

struct CalendarDay {
  int year = 1970;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to 31
  bool operator==(const CalendarDay&) const = default;
};

struct CalendarStep {
  int days = 0;
  int months = 0;  // a year is twelve months
};

struct CalendarKey {
  std::optional<CalendarStep> step;  // moves the cursor
  bool picks = false;                // picks the day under the cursor
};

// None for a key the calendar does not handle (Tab, Escape, letters).
std::optional<CalendarKey> calendarKey(guint keyval, GdkModifierType state);

// The day moved by the step. Months keep the day number, clamped to the month's length (a
// month on from 31 January is 28 or 29 February); days run across months and years. Stays
// within the years 1 to 9999.
CalendarDay moved(CalendarDay from, CalendarStep step);

}  // namespace vidaroradi::app
