#pragma once

// Grading keys: an exam's total points and the lower bounds of the grades 1 to 5 as fractions
// of the total (0.92 means 92 %). Points come in half steps; below the bound of grade 5 the
// grade is 6.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vidaroradi::domain {

// The built-in key: 92 %, 81 %, 67 %, 50 %, 30 % for the grades 1 to 5.
inline constexpr std::array<double, 5> defaultBounds{0.92, 0.81, 0.67, 0.5, 0.3};

struct Distribution {
  double totalPoints = 0;
  std::vector<double> bounds;  // five fractions, strictly falling, each in (0, 1]

  // The first problem of a key, as a code for the caller's message: "totalPoints" (not a
  // positive half step), "boundsLength" (not five bounds), "boundsRange" (a bound outside
  // (0, 1]) or "boundsOrder" (a bound not below the one before it); none when valid.
  static std::optional<std::string_view> validate(std::span<const double> bounds,
                                                  double totalPoints);

  // The points needed at least for `grade` (1 to 5): the bound's share of the total rounded
  // up to the next half point. Throws std::out_of_range for another grade or a key without
  // that bound.
  double minPoints(int grade) const;

  // The best grade whose minimum the points reach; 6 when none.
  int gradeFor(double points) const;

  // The bounds with that of `grade` (1 to 5) set to points / totalPoints; not validated.
  std::vector<double> withMinPoints(int grade, double points) const;
};

// True for finite multiples of 0.5 (up to 1e-9).
bool isHalfStep(double x);

// A typed number of points reached: digits with at most one decimal comma or point (no sign,
// no exponent), a half step ("12,5"); otherwise none.
std::optional<double> parsePoints(std::string_view text);

// A typed percentage ("92 %", "67,5"), greater than 0 and at most 100, as a fraction.
std::optional<double> parsePercent(std::string_view text);

// Points as the shortest text with a decimal comma: "27,5", "30".
std::string formatPoints(double points);

// A fraction as a percentage with at most one decimal, halves away from zero, without the
// "%" sign: "92", "67,5", "66,7".
std::string formatPercent(double fraction);

}  // namespace vidaroradi::domain
