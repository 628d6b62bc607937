#pragma once

// Date, date-time and school-year texts, and the local calendar fields of an instant.
// Local time comes from GLib: libstdc++ 12 has no usable chrono time zones.

#include "domain/date_time.h"

#include <string>

// GLib's own declaration, so that this header does not pull in glib.h.
typedef struct _GTimeZone GTimeZone;

namespace vidaroradi::l10n {

// The calendar fields of an instant in some time zone.
struct CalendarFields {
  int year = 1970;
  int month = 1;   // 1 to 12
  int day = 1;     // 1 to 31
  int hour = 0;    // 0 to 23
  int minute = 0;
  int second = 0;
  int microsecond = 0;
};

// "05.03.2025": day, month and four-digit year of the local date.
std::string formatDate(domain::DateTime dateTime);

// "05.03.2025, 14:07": the local date and the 24-hour local time.
std::string formatDateTime(domain::DateTime dateTime);

// "24/25" for the school year that starts in 2024; "99/00" for 1999 and 2099.
std::string formatSchoolYear(int startYear);

// The instant of a local date and time. A time skipped when the clocks go forward becomes the
// first moment after the gap. Throws std::invalid_argument for a date that does not exist
// (31 February, month 13) or lies outside the years 1 to 9999.
domain::DateTime localDateTime(int year, int month, int day, int hour = 0, int minute = 0,
                               int second = 0);

// The local calendar fields of an instant. Throws std::out_of_range outside the years 1 to 9999.
CalendarFields localFields(domain::DateTime dateTime);

// The same in an explicit time zone; the functions above pass the local zone.
std::string formatDate(domain::DateTime dateTime, GTimeZone* zone);
std::string formatDateTime(domain::DateTime dateTime, GTimeZone* zone);
domain::DateTime dateTimeIn(GTimeZone* zone, int year, int month, int day, int hour = 0,
                            int minute = 0, int second = 0);
CalendarFields fieldsIn(domain::DateTime dateTime, GTimeZone* zone);

}  // namespace vidaroradi::l10n
