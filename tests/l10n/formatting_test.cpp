/*
 * Tests date formatting and calendar conversion, first with explicit GLib time zones and then
 * through the public overloads that use the process's local zone from TZ. Explicit zones come from
 * zone(), which owns each GTimeZone through Zone. The LocalZone fixture sets TZ to Berlin and
 * restores the caller's value afterwards.
 */
#include "l10n/formatting.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace vidaroradi::l10n {
namespace {

using domain::DateTime;

// Deleter that lets each Zone release its GTimeZone reference when it goes out of scope.
struct ZoneUnref {
  void operator()(GTimeZone* zone) const { g_time_zone_unref(zone); }
};
using Zone = std::unique_ptr<GTimeZone, ZoneUnref>;

// A zone that is not installed yields an empty Zone plus a non-fatal failure, so callers must
// still use ASSERT_TRUE before dereferencing it.
Zone zone(const char* identifier) {
  Zone result(g_time_zone_new_identifier(identifier));
  if (!result) ADD_FAILURE() << "time zone " << identifier << " is not installed";
  return result;
}

// 2025-03-05 13:07:00 UTC, 14:07 in Berlin (winter time).
constexpr DateTime march5 = DateTime::fromSeconds(1741180020);

TEST(FormatDate, DayMonthYearWithLeadingZerosInTheGivenZone) {
  const Zone berlin = zone("Europe/Berlin");
  ASSERT_TRUE(berlin);
  EXPECT_EQ(formatDate(march5, berlin.get()), "05.03.2025");
  EXPECT_EQ(formatDateTime(march5, berlin.get()), "05.03.2025, 14:07");
  // 23:30 UTC on 31 December is already the next year in Berlin.
  const DateTime newYearsEve = DateTime::fromSeconds(1735687800);
  EXPECT_EQ(formatDateTime(newYearsEve, berlin.get()), "01.01.2025, 00:30");
  const Zone utc(g_time_zone_new_utc());
  EXPECT_EQ(formatDateTime(newYearsEve, utc.get()), "31.12.2024, 23:30");
  // Summer time: UTC+2.
  const DateTime july = DateTime::fromSeconds(1720000000);  // 2024-07-03 09:46:40 UTC
  EXPECT_EQ(formatDateTime(july, berlin.get()), "03.07.2024, 11:46");
}

TEST(FormatDate, YearsBeforeTheEpochAndFourDigitYears) {
  const Zone utc(g_time_zone_new_utc());
  EXPECT_EQ(formatDateTime(DateTime::fromSeconds(-1), utc.get()), "31.12.1969, 23:59");
  EXPECT_EQ(formatDate(DateTime{-1}, utc.get()), "31.12.1969");  // one microsecond before
  const DateTime year999 = dateTimeIn(utc.get(), 999, 1, 2);
  EXPECT_EQ(formatDate(year999, utc.get()), "02.01.0999");
  // A moment whose year needs five digits throws std::out_of_range instead of printing a wider
  // year.
  EXPECT_THROW(formatDate(DateTime::fromSeconds(400'000'000'000), utc.get()), std::out_of_range);
}

TEST(LocalDateTime, RoundTripsThroughCalendarFields) {
  const Zone berlin = zone("Europe/Berlin");
  ASSERT_TRUE(berlin);
  EXPECT_EQ(dateTimeIn(berlin.get(), 2025, 3, 5, 14, 7), march5);
  const CalendarFields f = fieldsIn(DateTime{march5.microseconds + 250'000}, berlin.get());
  EXPECT_EQ(f.year, 2025);
  EXPECT_EQ(f.month, 3);
  EXPECT_EQ(f.day, 5);
  EXPECT_EQ(f.hour, 14);
  EXPECT_EQ(f.minute, 7);
  EXPECT_EQ(f.second, 0);
  EXPECT_EQ(f.microsecond, 250'000);
  // 02:30 on the night the clocks go forward does not exist: it becomes the first moment of
  // summer time rather than an error.
  EXPECT_EQ(formatDateTime(dateTimeIn(berlin.get(), 2025, 3, 30, 2, 30), berlin.get()),
            "30.03.2025, 03:00");
  // Impossible fields throw std::invalid_argument: a February 29 in a non-leap year, month 13, and
  // a year beyond four digits.
  EXPECT_THROW(dateTimeIn(berlin.get(), 2025, 2, 29), std::invalid_argument);
  EXPECT_THROW(dateTimeIn(berlin.get(), 2025, 13, 1), std::invalid_argument);
  EXPECT_THROW(dateTimeIn(berlin.get(), 10000, 1, 1), std::invalid_argument);
}

// The public functions use the process's local zone, which follows TZ.
class LocalZone : public testing::Test {
 protected:
  // TZ is saved before setZone overwrites it, so that TearDown can restore or remove it.
  void SetUp() override {
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
    setZone("Europe/Berlin");
  }
  void TearDown() override {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    // tzset re-reads TZ so the C library's cached zone matches the restored value for later tests.
    tzset();
  }
  static void setZone(const char* identifier) {
    setenv("TZ", identifier, 1);
    tzset();
  }

 private:
  // Left empty when TZ was unset, so TearDown calls unsetenv instead of setting an empty TZ.
  std::optional<std::string> saved_;
};

TEST_F(LocalZone, PublicFunctionsUseTheLocalZone) {
  EXPECT_EQ(formatDate(march5), "05.03.2025");
  EXPECT_EQ(formatDateTime(march5), "05.03.2025, 14:07");
  EXPECT_EQ(localDateTime(2025, 3, 5, 14, 7), march5);
  EXPECT_EQ(localFields(march5).hour, 14);
  // Changing TZ mid-test shows that the public functions pick up the new zone instead of keeping
  // Berlin.
  setZone("America/New_York");
  EXPECT_EQ(formatDateTime(march5), "05.03.2025, 08:07");
  EXPECT_EQ(localDateTime(2025, 3, 5, 8, 7), march5);
}

// The year is reduced into 0 to 99, so 2099 and -1 both give 99/00, and both halves are
// zero-padded to two digits.
TEST(FormatSchoolYear, TwoDigitsOfStartAndNextYear) {
  const std::vector<std::pair<int, std::string>> cases{
      {2024, "24/25"}, {1999, "99/00"}, {2000, "00/01"}, {2099, "99/00"},
      {2009, "09/10"}, {2010, "10/11"}, {0, "00/01"},    {-1, "99/00"}};
  for (const auto& [year, text] : cases) EXPECT_EQ(formatSchoolYear(year), text) << year;
}

}  // namespace
}  // namespace vidaroradi::l10n
