// The date picker's keyboard cursor: how far each key moves it, across months and years.

#include <gtest/gtest.h>

#include "app/views/calendar_keys.h"

namespace vidaroradi::app {

// Found by lookup in the value's namespace: failures print the day.
[[maybe_unused]] static std::ostream& operator<<(std::ostream& out, const CalendarDay& d) {
  return out << d.day << "." << d.month << "." << d.year;
}

namespace {

TEST(CalendarKeys, KeysMoveTheCursorByDaysMonthsOrYears) {
  struct Case {
    guint key;
    GdkModifierType state;
    CalendarDay from;
    CalendarDay expected;
  };
  const auto none = GdkModifierType(0);
  const Case cases[] = {
      {GDK_KEY_Left, none, {2026, 1, 1}, {2025, 12, 31}},
      {GDK_KEY_Right, none, {2024, 2, 28}, {2024, 2, 29}},
      {GDK_KEY_Down, none, {2026, 12, 28}, {2027, 1, 4}},
      {GDK_KEY_Up, none, {2026, 3, 3}, {2026, 2, 24}},
      // A month on keeps the day, clamped to the month's length.
      {GDK_KEY_Right, GDK_CONTROL_MASK, {2026, 1, 31}, {2026, 2, 28}},
      {GDK_KEY_Page_Down, none, {2024, 1, 31}, {2024, 2, 29}},
      {GDK_KEY_Left, GDK_CONTROL_MASK, {2026, 1, 15}, {2025, 12, 15}},
      {GDK_KEY_Page_Up, none, {2026, 3, 31}, {2026, 2, 28}},
      {GDK_KEY_Page_Down, GDK_CONTROL_MASK, {2024, 2, 29}, {2025, 2, 28}},
      {GDK_KEY_Page_Up, GDK_SHIFT_MASK, {2026, 5, 5}, {2025, 5, 5}},
      // The calendar's years end at 1 and 9999.
      {GDK_KEY_Left, none, {1, 1, 1}, {1, 1, 1}},
      {GDK_KEY_Page_Down, GDK_CONTROL_MASK, {9999, 6, 1}, {9999, 12, 31}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(gdk_keyval_name(c.key));
    const auto key = calendarKey(c.key, c.state);
    ASSERT_TRUE(key && key->step);
    EXPECT_FALSE(key->picks);
    EXPECT_EQ(moved(c.from, *key->step), c.expected) << "from " << c.from;
  }
}

TEST(CalendarKeys, SpaceAndEnterPickOtherKeysAreLeftAlone) {
  for (guint key : {GDK_KEY_space, GDK_KEY_Return, GDK_KEY_KP_Enter}) {
    const auto handled = calendarKey(key, GdkModifierType(0));
    ASSERT_TRUE(handled);
    EXPECT_TRUE(handled->picks);
    EXPECT_FALSE(handled->step);
  }
  for (guint key : {GDK_KEY_Tab, GDK_KEY_Escape, GDK_KEY_a}) {
    EXPECT_FALSE(calendarKey(key, GdkModifierType(0))) << gdk_keyval_name(key);
  }
}

}  // namespace
}  // namespace vidaroradi::app
