/*
 * Checks the averaging and number-text helpers: plain means over any input range, per-track and
 * weighted subject averages, rounding an average to a suggested full grade, and turning averages,
 * weights and shares into text with a decimal comma or back. Each test feeds fixed inputs and
 * compares the result with an expected value or an exact string. Table-driven tests stream the
 * failing input into the message. Subject averages are fed lists of WeightedTrack, each built from
 * a weight and its grades, and one case passes the result straight on to formatAverage.
 */
#include "domain/averages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace vidaroradi::domain {
namespace {

// Short aliases, so grade lists read as Grade(2, plus).
constexpr Tendency plus = Tendency::plus;
constexpr Tendency minus = Tendency::minus;

TEST(Mean, OfNothingIsNoneOtherwiseSumOverCount) {
  EXPECT_EQ(mean(std::vector<double>{}), std::nullopt);
  EXPECT_DOUBLE_EQ(*mean(std::vector<double>{1.67, 2.33}), 2.0);
  EXPECT_DOUBLE_EQ(*mean(std::vector<double>{4}), 4.0);
}

// The transform counts every element it yields. The mean of 1, 2 and 6 is 9 / 3 = 3, and exactly
// three reads show that mean reads each element of the view only once.
TEST(Mean, ReadsASinglePassViewOnce) {
  int reads = 0;
  const std::vector<int> source{1, 2, 6};
  auto counted = source | std::views::transform([&](int v) {
                   ++reads;
                   return static_cast<double>(v);
                 });
  EXPECT_DOUBLE_EQ(*mean(counted), 3.0);
  EXPECT_EQ(reads, 3);
}

TEST(WeightedTrack, AverageIsTheMeanOfNumericValues) {
  EXPECT_EQ(WeightedTrack({1, {}}).average(), std::nullopt);
  // 2+ is 1.67 and 2- is 2.33, so their mean is exactly 2.
  EXPECT_DOUBLE_EQ(*WeightedTrack({1, {Grade(2, plus), Grade(2, minus)}}).average(), 2.0);
}

// Tracks with no grades, zero weight, negative weight or NaN weight all count as absent, so the
// subject gets no average rather than 0 or NaN.
TEST(SubjectAverage, NoneWithoutAnyTrackThatCounts) {
  EXPECT_EQ(subjectAverage({}), std::nullopt);
  const std::vector<WeightedTrack> noGrades{{2, {}}, {1, {}}};
  EXPECT_EQ(subjectAverage(noGrades), std::nullopt);
  const std::vector<WeightedTrack> noWeight{{0, {Grade(2)}}, {0, {Grade(3)}}};
  EXPECT_EQ(subjectAverage(noWeight), std::nullopt);
  const std::vector<WeightedTrack> negativeOrNan{{-1, {Grade(2)}},
                                                 {std::numeric_limits<double>::quiet_NaN(), {Grade(3)}}};
  EXPECT_EQ(subjectAverage(negativeOrNan), std::nullopt);
}

TEST(SubjectAverage, WeighsTrackAveragesAndLeavesOutEmptyOrWeightlessTracks) {
  // Worked: the first track's mean is 1.5 with weight 2 and the second is 4 with weight 1, so the
  // result is (2 × 1.5 + 1 × 4) / 3 = 7/3, shown as "2,33".
  const std::vector<WeightedTrack> writtenAndOral{{2, {Grade(1), Grade(2)}}, {1, {Grade(4)}}};
  EXPECT_DOUBLE_EQ(*subjectAverage(writtenAndOral), 7.0 / 3);
  EXPECT_EQ(formatAverage(subjectAverage(writtenAndOral), 2), "2,33");

  // The empty track drops out together with its weight, so the result is 2 rather than 4 / 3.
  const std::vector<WeightedTrack> oralWithoutGrades{{2, {Grade(2)}}, {1, {}}};
  EXPECT_DOUBLE_EQ(*subjectAverage(oralWithoutGrades), 2.0);

  // A track with weight 0 leaves the result at 7/3 even though it holds a 6.
  const std::vector<WeightedTrack> zeroWeightTrack{{2, {Grade(1), Grade(2)}}, {1, {Grade(4)}}, {0, {Grade(6)}}};
  EXPECT_DOUBLE_EQ(*subjectAverage(zeroWeightTrack), 7.0 / 3);
}

TEST(SuggestFullGrade, HalfGoesToTheBetterGradeAndResultIsClamped) {
  // 2.5 is a tie and goes to the better grade 2. 2.500000002 already gives 3, but 2.5000000005
  // still counts as the tie. Results are kept within 1 to 6: NaN gives 1 and infinity gives 6.
  const std::vector<std::pair<double, int>> cases{
      {2.5, 2}, {2.500000002, 3}, {2.51, 3}, {2.5000000005, 2}, {1.4, 1}, {0.67, 1},
      {5.9, 6}, {6.0, 6}, {3.0, 3}, {1.0, 1}, {6.4, 6}, {-3, 1}, {1e300, 6},
      {std::numeric_limits<double>::quiet_NaN(), 1}, {std::numeric_limits<double>::infinity(), 6}};
  for (const auto& [average, grade] : cases) EXPECT_EQ(suggestFullGrade(average), grade) << average;
}

// Rounding works on the exact binary value of the double. 2.125 is stored exactly, so it is a true
// tie and rounds up to "2,13". 1.005 is stored just below the tie and gives "1,00". 1e20 is
// written in full with no exponent.
TEST(FormatAverage, RoundsTheExactValueWithTiesUp) {
  const std::vector<std::tuple<double, int, std::string>> cases{
      {2.333333, 2, "2,33"}, {1.666666, 2, "1,67"}, {3.0, 2, "3,00"},
      {2.125, 2, "2,13"},    // exact tie: glibc's %.2f would print 2,12
      {2.25, 1, "2,3"},      // exact tie
      {2.35, 1, "2,4"},      // 2.35000000000000008882 lies above the tie
      {2.45, 1, "2,5"},      // 2.4500000000000001776 lies above the tie
      {1.005, 2, "1,00"},    // 1.00499999999999989342 lies below the tie
      {0.125, 2, "0,13"},    {5.995, 2, "6,00"}, // 5.99500000000000010658: carry into the ones
      {9.96, 1, "10,0"},     {0.67, 1, "0,7"},  {3.0, 1, "3,0"}, {2.0, 0, "2"}, {2.5, 0, "3"},
      {1e20, 1, "100000000000000000000,0"}};
  for (const auto& [value, decimals, text] : cases) {
    EXPECT_EQ(formatAverage(value, decimals), text) << value << " with " << decimals;
  }
}

// -0.001 rounds to zero and loses its minus sign. The largest double has 309 integer digits, so
// with a comma and one decimal it makes 311 characters. A negative decimal count acts like 0.
TEST(FormatAverage, NoneIsAnEnDashAndOddValuesDoNotCrash) {
  EXPECT_EQ(formatAverage(std::nullopt, 1), "\u2013");
  EXPECT_EQ(formatAverage(std::nullopt, 2), "\u2013");
  EXPECT_EQ(formatAverage(-2.125, 2), "-2,13");
  EXPECT_EQ(formatAverage(-0.001, 2), "0,00");
  EXPECT_EQ(formatAverage(std::numeric_limits<double>::denorm_min(), 2), "0,00");
  EXPECT_EQ(formatAverage(std::numeric_limits<double>::max(), 1).size(), 311u);
  EXPECT_FALSE(formatAverage(std::numeric_limits<double>::quiet_NaN(), 2).empty());
  EXPECT_EQ(formatAverage(2.0, -1), "2");
}

// Whole weights are written without a fraction. Other weights get the shortest text that reads
// back to the same double, with a comma and never an exponent, even for 1e21 or 1e-7.
TEST(FormatWeight, WholeNumbersWithoutFractionOthersShortest) {
  EXPECT_EQ(formatWeight(1.0), "1");
  EXPECT_EQ(formatWeight(2.0), "2");
  EXPECT_EQ(formatWeight(0.5), "0,5");
  EXPECT_EQ(formatWeight(1.5), "1,5");
  EXPECT_EQ(formatWeight(0.25), "0,25");
  EXPECT_EQ(formatWeight(0.1 + 0.2), "0,30000000000000004");  // shortest text of that double
  EXPECT_EQ(formatWeight(1e21), "1000000000000000000000");
  EXPECT_EQ(formatWeight(1e-7), "0,0000001");
}

TEST(ParseWeight, AcceptsPositiveFiniteDecimalsOnly) {
  // Accepted: a comma or a point, spaces around the number (ASCII and Unicode), a plus sign,
  // exponents, and a bare leading or trailing separator. Refused: zero, negatives, inf and nan
  // words, hex, trailing units, inner spaces, a second comma, invalid UTF-8, and anything above
  // 1000.
  const std::vector<std::pair<std::string, std::optional<double>>> cases{
      {"1,5", 1.5},        {"  1,5  ", 1.5},   {"\u00A02\u2009", 2.0}, {"0.25", 0.25},
      {"3", 3.0},          {"+2", 2.0},        {"1e1", 10.0},          {",5", 0.5},
      {"2,", 2.0},         {"0", std::nullopt}, {"-1", std::nullopt},  {"-0", std::nullopt},
      {"", std::nullopt},  {"  ", std::nullopt}, {"zwei", std::nullopt}, {"inf", std::nullopt},
      {"infinity", std::nullopt}, {"nan", std::nullopt}, {"1e400", std::nullopt},
      {"0x10", std::nullopt}, {"1,5kg", std::nullopt}, {"1 5", std::nullopt},
      {"1,5,5", std::nullopt}, {",", std::nullopt}, {"e5", std::nullopt}, {"1e", std::nullopt},
      {"+-1", std::nullopt}, {"--1", std::nullopt}, {"1e+", std::nullopt},
      {"\xFF", std::nullopt},
      // Up to 1000: a weight of 1e308 made a subject's weighted sum infinite.
      {"1000", 1000.0}, {"1000,5", std::nullopt}, {"1e308", std::nullopt}};
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(parseWeight(text), expected) << "text: \"" << text << "\"";
  }
}

// The share is scaled to percent and halves round away from zero, so 0.125 becomes 12.5 and then
// 13. A small negative share gives "0 %" without a sign.
TEST(FormatShare, WholePercentHalvesAwayFromZero) {
  EXPECT_EQ(formatShare(1.0 / 3), "33 %");
  EXPECT_EQ(formatShare(2.0 / 3), "67 %");
  EXPECT_EQ(formatShare(0.5), "50 %");
  EXPECT_EQ(formatShare(0.125), "13 %");  // 12.5 exactly
  EXPECT_EQ(formatShare(0.005), "1 %");   // 0.5 after scaling
  EXPECT_EQ(formatShare(0.0), "0 %");
  EXPECT_EQ(formatShare(1.0), "100 %");
  EXPECT_EQ(formatShare(-0.001), "0 %");
}

}  // namespace
}  // namespace vidaroradi::domain
