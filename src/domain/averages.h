#pragma once

// Averages on the grade scale and their texts. An average is a real from 1.0 (best) to 6.0
// (worst); tendencies allow values such as 0.67. No average is none, never 0.

#include <optional>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "domain/grade.h"

namespace vidaroradi::domain {

// The arithmetic mean, or none for no values. The values are read once, in order, so a lazy
// view (e.g. grades transformed to their numeric values) can be passed directly.
template <std::ranges::input_range R>
  requires std::convertible_to<std::ranges::range_reference_t<R>, double>
std::optional<double> mean(R&& values) {
  double sum = 0;
  long long count = 0;
  for (auto&& value : values) {
    sum += static_cast<double>(value);
    ++count;
  }
  if (count == 0) return std::nullopt;
  return sum / static_cast<double>(count);
}

// One track of a subject: its relative weight and the grades of it that count.
struct WeightedTrack {
  double weight = 0;
  std::vector<Grade> grades;

  // The mean of the grades' numeric values, or none without grades.
  std::optional<double> average() const;
};

// The weighted mean of the track averages. A track without grades or without a positive
// weight is left out entirely (it does not pull the average towards anything); none when no
// track is left.
std::optional<double> subjectAverage(std::span<const WeightedTrack> tracks);

// The full grade for an average, 1 to 6. An exact half goes to the better grade (2.5 gives 2);
// a margin of 1e-9 keeps a half that is off by rounding error on the better side too.
int suggestFullGrade(double average);

// "–" for none; otherwise the average with exactly `decimals` digits after a decimal comma,
// an exact tie rounded up ("2,13" for 2.125).
std::string formatAverage(std::optional<double> average, int decimals);

// A track weight: "2" for 2.0, "1,5", "0,25".
std::string formatWeight(double weight);

// The largest track weight: the weighted sums of a subject stay far from overflowing (a
// weight of 1e308 made averages read "inf"), and no school weighs one area a thousand times
// another.
inline constexpr double kMaxWeight = 1000;

// A weight the program stores: greater than 0 and at most kMaxWeight.
bool isStoredWeight(double weight);

// A typed weight ("1,5", " 2 "): a number greater than 0 and at most kMaxWeight, or none.
std::optional<double> parseWeight(std::string_view text);

// A fraction as a whole percentage, halves away from zero: "33 %" for 1/3.
std::string formatShare(double fraction);

}  // namespace vidaroradi::domain
