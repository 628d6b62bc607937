#pragma once

// The deterministic randomness, the calendar and the names of the demo data: the same seed and the same
// fixed dates give the same rows on every run and machine.

#include <glib.h>

#include <array>
#include <cstdint>
#include <stdexcept>

#include "domain/date_time.h"

namespace vidaroradi::tools {

// splitmix64: tiny, and the same sequence on every platform and library (the standard
// distributions are not).
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  bool chance(double p) { return unit() < p; }
  // Roughly normal around 0 with a spread of about 1.
  double noise() { return unit() + unit() + unit() - 1.5; }

 private:
  std::uint64_t state_;
};

// A wall-clock time in the local time zone, so that dates show as the same calendar days
// wherever the data are opened with the zone they were made in.
inline domain::DateTime localTime(int year, int month, int day, int hour = 0, int minute = 0) {
  GDateTime* time = g_date_time_new_local(year, month, day, hour, minute, 0);
  if (!time) throw std::invalid_argument("Invalid demo date");
  std::int64_t seconds = g_date_time_to_unix(time);
  g_date_time_unref(time);
  return domain::DateTime::fromSeconds(seconds);
}

inline domain::DateTime plusDays(domain::DateTime time, int days) {
  return domain::DateTime{time.microseconds + std::int64_t{days} * 86'400'000'000};
}

// Exams are written on school days: a Saturday moves to the Friday, a Sunday to the Monday.
inline domain::DateTime schoolDay(domain::DateTime day) {
  GDateTime* time = g_date_time_new_from_unix_local(day.seconds());
  int weekday = g_date_time_get_day_of_week(time);  // 1 Monday … 7 Sunday
  int year = g_date_time_get_year(time);
  int month = g_date_time_get_month(time);
  int dayOfMonth = g_date_time_get_day_of_month(time);
  g_date_time_unref(time);
  domain::DateTime midnight = localTime(year, month, dayOfMonth);
  if (weekday == 6) return plusDays(midnight, -1);
  if (weekday == 7) return plusDays(midnight, 1);
  return midnight;
}

// Names as they occur in German classes, with umlauts and names from other languages.
inline const std::array kFirstNames{"Anna",   "Ben",    "Clara", "Jörg",   "Emma",  "Finn",  "Greta",
                             "Hannah", "Ömer",   "Jonas", "Käthe",  "Leon",  "Mia",   "Noah",
                             "Özlem",  "Paul",   "Lea",   "Sören",  "Till",  "Ülkü",  "Zoë",
                             "Björn",  "Chiara", "Levin", "Malte",  "Marie", "Nele",  "Jürgen",
                             "Selin",  "Tamara", "Yusuf", "Frieda", "Luca",  "Mats",  "Ida",
                             "Henrik", "Amélie", "Merve", "Theo",   "Lotta", "Ronja", "Elias"};
inline const std::array kLastNames{
    "Müller",   "Schäfer",  "Köhler",    "Groß",    "Weiß",     "Böhm",     "Krüger", "Schröder",
    "Hoffmann", "Becker",   "Wagner",    "Fischer", "Özdemir",  "Yılmaz",   "Schulz", "Zimmermann",
    "Braun",    "Hartmann", "Lange",     "Jäger",   "Brückner", "Vogt",     "Ebert",  "Kühn",
    "Mößner",   "Nowak",    "Aydın",     "Schmitt", "Wolff",    "Dietrich", "Lorenz", "Şahin",
    "Pohl",     "Kraus",    "Friedrich", "Seidel",  "Wöhler",   "Bauer",    "Adler",  "von Bülow"};

}  // namespace vidaroradi::tools
