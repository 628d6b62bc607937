#pragma once

#include <compare>
#include <cstdint>

namespace vidaroradi::domain {

// An instant, as microseconds since the Unix epoch. Turning it into a local calendar date is
// the business of the layers above (they have the time zone); the domain only compares.
struct DateTime {
  std::int64_t microseconds = 0;

  static constexpr DateTime fromSeconds(std::int64_t s) { return {s * 1'000'000}; }
  static constexpr DateTime fromMilliseconds(std::int64_t ms) { return {ms * 1'000}; }

  // Whole seconds and milliseconds, rounded towards minus infinity.
  constexpr std::int64_t seconds() const { return floorDiv(microseconds, 1'000'000); }
  constexpr std::int64_t milliseconds() const { return floorDiv(microseconds, 1'000); }

  friend constexpr auto operator<=>(DateTime, DateTime) = default;

 private:
  static constexpr std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
  }
};

}  // namespace vidaroradi::domain
