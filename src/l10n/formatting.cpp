/*
 * Converts between microsecond instants and calendar fields in a time zone through GLib's
 * GDateTime, and builds day.month.year and hour:minute texts from those fields. fieldsIn and
 * dateTimeIn do all the conversion; the formatters read their fields from fieldsIn. The overloads
 * without a zone fetch a fresh local zone for each call and pass it on. Every GLib object lives in
 * a unique_ptr with an unref deleter, so it is released both on return and on throw.
 */
#include "l10n/formatting.h"

#include <glib.h>

#include <array>
#include <charconv>
#include <memory>
#include <stdexcept>

namespace vidaroradi::l10n {
namespace {

struct DateTimeUnref {
  void operator()(GDateTime* dateTime) const { g_date_time_unref(dateTime); }
};
struct TimeZoneUnref {
  void operator()(GTimeZone* zone) const { g_time_zone_unref(zone); }
};
using DateTimePtr = std::unique_ptr<GDateTime, DateTimeUnref>;
using TimeZonePtr = std::unique_ptr<GTimeZone, TimeZoneUnref>;

// Looked up for every call: GLib refreshes its cached local zone when TZ changes.
TimeZonePtr localZone() { return TimeZonePtr(g_time_zone_new_local()); }

// The value with at least `width` digits, zero-padded.
std::string padded(long long value, std::size_t width) {
  // 24 chars hold any long long in decimal with its sign, so to_chars cannot run out of room.
  std::array<char, 24> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  std::string digits(buffer.data(), result.ptr);
  // Only non-negative values are padded: padded(5, 2) gives "05", padded(2025, 4) stays "2025",
  // and padded(-5, 2) stays "-5".
  if (value >= 0 && digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

std::string dateText(const CalendarFields& f) {
  return padded(f.day, 2) + "." + padded(f.month, 2) + "." + padded(f.year, 4);
}

constexpr gint64 microsecondsPerSecond = 1'000'000;

}  // namespace

CalendarFields fieldsIn(domain::DateTime dateTime, GTimeZone* zone) {
  const gint64 seconds = dateTime.seconds();
  // The microseconds beyond the whole seconds, added back after GLib has built the second-exact
  // UTC time.
  const gint64 micros = dateTime.microseconds - seconds * microsecondsPerSecond;
  const DateTimePtr utc(g_date_time_new_from_unix_utc(seconds));
  // Each step returns null when GLib cannot represent its result, and a null carries through the
  // later steps to the single throw below.
  const DateTimePtr exact(utc ? g_date_time_add(utc.get(), micros) : nullptr);
  const DateTimePtr local(exact ? g_date_time_to_timezone(exact.get(), zone) : nullptr);
  if (!local) throw std::out_of_range("Date-time outside the years 1 to 9999");
  return {g_date_time_get_year(local.get()),   g_date_time_get_month(local.get()),
          g_date_time_get_day_of_month(local.get()), g_date_time_get_hour(local.get()),
          g_date_time_get_minute(local.get()), g_date_time_get_second(local.get()),
          g_date_time_get_microsecond(local.get())};
}

domain::DateTime dateTimeIn(GTimeZone* zone, int year, int month, int day, int hour, int minute,
                            int second) {
  const DateTimePtr local(g_date_time_new(zone, year, month, day, hour, minute, second));
  if (!local) throw std::invalid_argument("No such local date and time");
  // g_date_time_new was given whole seconds, so the microsecond read here is 0 and the result is a
  // whole number of seconds times one million.
  return {g_date_time_to_unix(local.get()) * microsecondsPerSecond +
          g_date_time_get_microsecond(local.get())};
}

std::string formatDate(domain::DateTime dateTime, GTimeZone* zone) {
  return dateText(fieldsIn(dateTime, zone));
}

std::string formatDateTime(domain::DateTime dateTime, GTimeZone* zone) {
  const CalendarFields f = fieldsIn(dateTime, zone);
  return dateText(f) + ", " + padded(f.hour, 2) + ":" + padded(f.minute, 2);
}

std::string formatDate(domain::DateTime dateTime) {
  return formatDate(dateTime, localZone().get());
}

std::string formatDateTime(domain::DateTime dateTime) {
  return formatDateTime(dateTime, localZone().get());
}

CalendarFields localFields(domain::DateTime dateTime) {
  return fieldsIn(dateTime, localZone().get());
}

domain::DateTime localDateTime(int year, int month, int day, int hour, int minute, int second) {
  return dateTimeIn(localZone().get(), year, month, day, hour, minute, second);
}

std::string formatSchoolYear(int startYear) {
  // Modulo that stays non-negative, so that no year gives a minus sign.
  const auto twoDigits = [](long long year) { return padded(((year % 100) + 100) % 100, 2); };
  // The cast makes startYear + 1 a long long sum, so the largest int does not overflow; 2024 gives
  // "24/25", and -1 gives "99/00".
  return twoDigits(startYear) + "/" + twoDigits(static_cast<long long>(startYear) + 1);
}

}  // namespace vidaroradi::l10n
