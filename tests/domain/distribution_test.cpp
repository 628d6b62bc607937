/*
 * Tests the grading key that maps exam points to grades 1 to 5, or 6 below the last bound. Bounds
 * are fractions of the total points, listed from grade 1 to grade 5. minPoints turns a bound into
 * points, rounded up to the next half point. gradeFor picks the best grade whose minimum is
 * reached. withMinPoints returns changed bounds and leaves the key untouched. validate checks the
 * total and the bounds in a fixed order. Parsers and formatters for points and percentages are
 * checked against comma, spacing and range rules, and for round trips.
 */
#include "domain/distribution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace vidaroradi::domain {
namespace {

// Builds a key for the given total with the built-in bounds.
Distribution defaultKey(double totalPoints) {
  return {totalPoints, std::vector<double>(defaultBounds.begin(), defaultBounds.end())};
}

TEST(Distribution, DefaultBoundsAreTheBuiltInKey) {
  EXPECT_EQ(std::vector<double>(defaultBounds.begin(), defaultBounds.end()),
            (std::vector<double>{0.92, 0.81, 0.67, 0.5, 0.3}));
}

// Each bound times the total is rounded up to the next multiple of 0.5, so 32.4 becomes 32.5 and
// 26.8 becomes 27. With a total of 0.5, every grade needs the full half point.
TEST(Distribution, MinPointsRoundUpToHalfPoints) {
  // 36.8, 32.4, 26.8, 20 and 12; 27.6, 24.3, 20.1, 15 and 9.
  const std::vector<std::pair<double, std::vector<double>>> cases{
      {40, {37, 32.5, 27, 20, 12}},
      {30, {28, 24.5, 20.5, 15, 9}},
      {100, {92, 81, 67, 50, 30}},
      {0.5, {0.5, 0.5, 0.5, 0.5, 0.5}},
  };
  for (const auto& [total, expected] : cases) {
    const Distribution key = defaultKey(total);
    for (int grade = 1; grade <= 5; ++grade) {
      EXPECT_EQ(key.minPoints(grade), expected[grade - 1]) << total << " points, grade " << grade;
    }
  }
}

TEST(Distribution, ProductsOffByRoundingErrorAreNotRoundedUpAgain) {
  // 0.07 × 100 is 7.000000000000001 and 0.14 × 25 is 3.5000000000000004 in double precision:
  // without the tolerance they would need 7.5 and 4 points.
  EXPECT_EQ(Distribution({100, {0.9, 0.8, 0.7, 0.5, 0.07}}).minPoints(5), 7);
  EXPECT_EQ(Distribution({25, {0.9, 0.8, 0.7, 0.5, 0.14}}).minPoints(5), 3.5);
  // gradeFor uses the same rounded minimum, so exactly 3.5 points reach grade 5.
  EXPECT_EQ(Distribution({25, {0.9, 0.8, 0.7, 0.5, 0.14}}).gradeFor(3.5), 5);
  // 0.67 × 15 is 10.05: the next half point is 10.5.
  EXPECT_EQ(defaultKey(15).minPoints(3), 10.5);
}

// Points between two minimums give the worse grade. With 40 points, 36.5 is below the 37 needed
// for a 1, so it gives 2, and anything below 12 gives 6.
TEST(Distribution, GradeForGivesTheBestGradeReached) {
  const std::vector<std::tuple<double, double, int>> cases{
      {40, 40, 1},   {40, 37, 1},   {40, 36.5, 2}, {40, 32.5, 2}, {40, 32, 3},
      {40, 27, 3},   {40, 20, 4},   {40, 19.5, 5}, {40, 12, 5},   {40, 11.5, 6},
      {40, 0, 6},    {30, 15, 4},   {30, 14.5, 5}, {30, 28, 1},   {30, 27.5, 2},
  };
  for (const auto& [total, points, grade] : cases) {
    EXPECT_EQ(defaultKey(total).gradeFor(points), grade) << points << " of " << total;
  }
}

// A minimum is stored back as a fraction: 30 of 40 points becomes 0.75 for grade 2, and 40 of 40
// becomes 1.0. The key's own bounds stay as they were.
TEST(Distribution, WithMinPointsReplacesOneBound) {
  const Distribution key = defaultKey(40);
  EXPECT_EQ(key.withMinPoints(2, 30), (std::vector<double>{0.92, 0.75, 0.67, 0.5, 0.3}));
  // Not validated: a bound above the one before it is allowed here.
  EXPECT_EQ(key.withMinPoints(5, 40), (std::vector<double>{0.92, 0.81, 0.67, 0.5, 1.0}));
  EXPECT_EQ(key.bounds, (std::vector<double>(defaultBounds.begin(), defaultBounds.end())));
}

// Only grades 1 to 5 have a bound. A key that holds just two bounds throws for grade 3 instead of
// reading past its vector.
TEST(Distribution, GradesOutsideOneToFiveHaveNoBound) {
  const Distribution key = defaultKey(40);
  EXPECT_THROW(key.minPoints(0), std::out_of_range);
  EXPECT_THROW(key.minPoints(6), std::out_of_range);
  EXPECT_THROW(key.withMinPoints(6, 1), std::out_of_range);
  EXPECT_THROW(Distribution({40, {0.9, 0.8}}).minPoints(3), std::out_of_range);
}

TEST(Distribution, ValidateReportsTheFirstProblem) {
  const std::vector<double> standard(defaultBounds.begin(), defaultBounds.end());
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The total must be a positive half step. Then the length must be exactly 5. Each bound must lie
  // above 0 and at most 1, and must fall strictly: equal neighbours fail. Range and order are
  // checked bound by bound, so the first bad index decides which code is returned.
  const std::vector<std::tuple<std::vector<double>, double, std::optional<std::string_view>>> cases{
      {standard, 40, std::nullopt},
      {standard, 0.5, std::nullopt},
      {{1.0, 0.81, 0.67, 0.5, 0.3}, 40, std::nullopt},
      {standard, 40.25, "totalPoints"},
      {standard, 0, "totalPoints"},
      {standard, -2, "totalPoints"},
      {standard, nan, "totalPoints"},
      {{0.9, 0.8}, 40.25, "totalPoints"},  // the points are checked first
      {{0.92, 0.81, 0.67, 0.5}, 40, "boundsLength"},
      {{0.92, 0.81, 0.67, 0.5, 0.3, 0.1}, 40, "boundsLength"},
      {{0.92, 0.81, 0.67, 0.5, 0}, 40, "boundsRange"},
      {{1.01, 0.81, 0.67, 0.5, 0.3}, 40, "boundsRange"},
      {{0.92, 0.81, nan, 0.5, 0.3}, 40, "boundsRange"},
      {{0.9, 0.9, 0.67, 0.5, 0.3}, 40, "boundsOrder"},
      {{0.92, 0.81, 0.5, 0.67, 0.3}, 40, "boundsOrder"},
      {{0.9, 0.95, 0.67, 0.5, -1}, 40, "boundsOrder"},  // index order decides
  };
  for (const auto& [bounds, total, code] : cases) {
    EXPECT_EQ(Distribution::validate(bounds, total), code)
        << testing::PrintToString(bounds) << " / " << total;
  }
}

// Small rounding error is tolerated, so 1.5000000000000002 still counts as a half step. NaN and
// infinity never do.
TEST(IsHalfStep, OnlyFiniteMultiplesOfAHalf) {
  EXPECT_TRUE(isHalfStep(12.5));
  EXPECT_TRUE(isHalfStep(12));
  EXPECT_TRUE(isHalfStep(0));
  EXPECT_TRUE(isHalfStep(-1.5));
  EXPECT_TRUE(isHalfStep(0.1 * 3 * 5));  // 1.5000000000000002
  EXPECT_FALSE(isHalfStep(12.25));
  EXPECT_FALSE(isHalfStep(12.3));
  EXPECT_FALSE(isHalfStep(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_FALSE(isHalfStep(std::numeric_limits<double>::infinity()));
}

TEST(ParsePoints, NonNegativeHalfStepsOnly) {
  // Stricter than parseWeight: only digits with at most one comma or point, no sign and no
  // exponent. Zero, leading zeros and a bare leading or trailing separator are fine. Thin and
  // no-break spaces around the number are trimmed.
  const std::vector<std::pair<std::string, std::optional<double>>> cases{
      {"12,5", 12.5}, {" 12.5 ", 12.5}, {"0", 0.0}, {"30", 30.0}, {"\u202F7,0\u00A0", 7.0},
      {"12,3", std::nullopt}, {"12,25", std::nullopt}, {"-1", std::nullopt},
      {"-0,5", std::nullopt}, {"zwölf", std::nullopt}, {"", std::nullopt},
      {"inf", std::nullopt}, {"nan", std::nullopt}, {"1e400", std::nullopt},
      {"0x10", std::nullopt}, {"12,5 Punkte", std::nullopt},
      // Digits with one decimal comma only: no exponent, no sign, no second comma.
      {"1,5e2", std::nullopt}, {"1e3", std::nullopt}, {"1E1", std::nullopt},
      {"+5", std::nullopt}, {"-0", std::nullopt}, {"1,5,0", std::nullopt},
      {"1.000,5", std::nullopt}, {",5", 0.5}, {"10,", 10.0}, {"007", 7.0}};
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(parsePoints(text), expected) << "text: \"" << text << "\"";
  }
}

TEST(ParsePercent, PercentagesAboveZeroUpToHundred) {
  // Percent signs are dropped wherever they stand, so "9%2" reads as 92. The number is divided by
  // 100 and must lie above 0 and at most 100.
  const std::vector<std::pair<std::string, std::optional<double>>> cases{
      {"92 %", 0.92}, {"92%", 0.92}, {"%92", 0.92}, {"67,5", 0.675}, {" 50 ", 0.5},
      {"100", 1.0}, {"0,5 %", 0.005}, {"9%2", 0.92},
      {"0", std::nullopt}, {"120", std::nullopt}, {"100,01", std::nullopt},
      {"-5", std::nullopt}, {"%", std::nullopt}, {"", std::nullopt}, {"viel", std::nullopt},
      {"inf", std::nullopt}, {"nan %", std::nullopt}, {"1e400", std::nullopt},
      {"0x10", std::nullopt}, {"50 Prozent", std::nullopt}};
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(parsePercent(text), expected) << "text: \"" << text << "\"";
  }
}

// Percentages show one decimal at most: the value in per mille is rounded half away from zero, and
// a zero decimal is dropped. 0.81 gives 810.0000000000001 per mille and still prints "81".
TEST(FormatPointsAndPercent, ShortestTextsWithComma) {
  EXPECT_EQ(formatPoints(27.5), "27,5");
  EXPECT_EQ(formatPoints(30.0), "30");
  EXPECT_EQ(formatPoints(0.0), "0");
  EXPECT_EQ(formatPercent(0.92), "92");
  EXPECT_EQ(formatPercent(0.675), "67,5");
  EXPECT_EQ(formatPercent(0.6666), "66,7");
  EXPECT_EQ(formatPercent(0.5), "50");
  EXPECT_EQ(formatPercent(1.0), "100");
  EXPECT_EQ(formatPercent(0.0005), "0,1");    // 0.5 per mille rounds away from zero
  EXPECT_EQ(formatPercent(0.00049), "0");
  EXPECT_EQ(formatPercent(0.81), "81");       // 810.0000000000001 per mille
  EXPECT_EQ(formatPercent(0.7525), "75,3");
}

TEST(FormatPointsAndPercent, PercentRoundTripsThroughParse) {
  // Each default bound must come back as the identical double after formatting and parsing.
  for (const double bound : defaultBounds) {
    EXPECT_EQ(parsePercent(formatPercent(bound)), bound) << bound;
  }
  EXPECT_EQ(parsePercent(formatPercent(0.675)), 0.675);
  EXPECT_EQ(parsePoints(formatPoints(27.5)), 27.5);
}

}  // namespace
}  // namespace vidaroradi::domain
