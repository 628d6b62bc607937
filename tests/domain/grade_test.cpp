/*
 * Tests Grade, which is a full grade from 1 to 6 plus a Tendency of plus, none or minus. It covers
 * the numeric value, ordering, equality and hashing, the text form and the parser tryParse.
 * Tendency offsets of -1, 0 and 1 match the suffixes "+", "" and "-", and each one shifts the
 * numeric value by 0.33. Parsing runs through a parameterised suite of accepted and refused texts,
 * plus a separate test for invalid UTF-8.
 */
#include "domain/grade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <unordered_set>
#include <vector>

namespace vidaroradi::domain {

// Readable failure messages: "2+" instead of bytes.
void PrintTo(const Grade& grade, std::ostream* os) { *os << grade.toString(); }

namespace {

// A plus has offset -1 because it makes the grade better, which means a lower number.
TEST(Tendency, DeclarationOrderOffsetsAndSuffixes) {
  const auto values = Tendency::values();
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[0], Tendency::plus);
  EXPECT_EQ(values[1], Tendency::none);
  EXPECT_EQ(values[2], Tendency::minus);
  EXPECT_EQ(Tendency(Tendency::plus).offset(), -1);
  EXPECT_EQ(Tendency(Tendency::none).offset(), 0);
  EXPECT_EQ(Tendency(Tendency::minus).offset(), 1);
  EXPECT_EQ(Tendency(Tendency::plus).suffix(), "+");
  EXPECT_EQ(Tendency(Tendency::none).suffix(), "");
  EXPECT_EQ(Tendency(Tendency::minus).suffix(), "-");
}

// fromOffset takes only -1, 0 and 1. Any other offset throws invalid_argument.
TEST(Tendency, FromOffsetRoundTripsAndRefusesOtherOffsets) {
  for (const Tendency t : Tendency::values()) EXPECT_EQ(Tendency::fromOffset(t.offset()), t);
  EXPECT_THROW(Tendency::fromOffset(2), std::invalid_argument);
  EXPECT_THROW(Tendency::fromOffset(-2), std::invalid_argument);
}

TEST(Grade, NumericUsesExactlyPointThreeThree) {
  EXPECT_DOUBLE_EQ(Grade(2, Tendency::plus).numeric(), 1.67);
  EXPECT_EQ(Grade(2, Tendency::plus).numeric(), 2 - 0.33);
  EXPECT_EQ(Grade(2, Tendency::minus).numeric(), 2 + 0.33);
  EXPECT_EQ(Grade(2).numeric(), 2.0);
  EXPECT_EQ(Grade(1, Tendency::plus).numeric(), 1 - 0.33);
  EXPECT_EQ(Grade(1, Tendency::minus).numeric(), 1 + 0.33);
  // Not a third: 2- and 3+ stay 0.34 apart.
  EXPECT_NEAR(Grade(3, Tendency::plus).numeric() - Grade(2, Tendency::minus).numeric(), 0.34,
              1e-12);
}

// compareTo orders by numeric value, so 1- (1.33) comes before 2+ (1.67), and 4+ sorts before 4.
TEST(Grade, SortsByNumericValue) {
  std::vector<Grade> grades{{3}, {2, Tendency::minus}, {2, Tendency::plus}, {2}, {1, Tendency::minus}};
  std::sort(grades.begin(), grades.end(),
            [](const Grade& a, const Grade& b) { return a.compareTo(b) < 0; });
  const std::vector<Grade> expected{{1, Tendency::minus}, {2, Tendency::plus}, {2}, {2, Tendency::minus}, {3}};
  EXPECT_EQ(grades, expected);
  EXPECT_EQ(Grade(4).compareTo(Grade(4)), 0);
  EXPECT_GT(Grade(4).compareTo(Grade(4, Tendency::plus)), 0);
}

// All 18 combinations of full grade and tendency stay distinct in the set, so equality compares
// both fields.
TEST(Grade, EqualityAndHashTakeBothFields) {
  EXPECT_EQ(Grade(2, Tendency::plus), Grade(2, Tendency::plus));
  EXPECT_NE(Grade(2, Tendency::plus), Grade(2));
  EXPECT_NE(Grade(3, Tendency::plus), Grade(2, Tendency::plus));
  std::unordered_set<Grade> all;
  for (int v = 1; v <= 6; ++v) {
    for (const Tendency t : Tendency::values()) all.insert(Grade(v, t));
  }
  EXPECT_EQ(all.size(), 18u);
  EXPECT_EQ(std::hash<Grade>{}(Grade(5, Tendency::minus)), std::hash<Grade>{}(Grade(5, Tendency::minus)));
}

TEST(Grade, TextRoundTripsThroughParse) {
  for (int v = 1; v <= 6; ++v) {
    for (const Tendency t : Tendency::values()) {
      // 6+ and 6- are skipped because tryParse refuses them.
      if (v == 6 && t != Tendency::none) continue;
      const Grade grade(v, t);
      EXPECT_EQ(Grade::tryParse(grade.toString()), grade) << grade.toString();
    }
  }
  EXPECT_EQ(Grade(4, Tendency::minus).toString(), "4-");
  EXPECT_EQ(Grade(4).toString(), "4");
  EXPECT_EQ(Grade(1, Tendency::plus).toString(), "1+");
}

// One row of the parser table: the input text, and the expected grade or none for a refusal.
struct ParseCase {
  const char* text;
  std::optional<Grade> expected;
};

class GradeParse : public testing::TestWithParam<ParseCase> {};

TEST_P(GradeParse, ParsesOrRefuses) {
  EXPECT_EQ(Grade::tryParse(GetParam().text), GetParam().expected)
      << "text: \"" << GetParam().text << "\"";
}

// White space may surround both the digit and the sign. This includes tab, newline and Unicode
// spaces such as no-break, thin, ideographic and U+0085. An en dash counts as a minus.
INSTANTIATE_TEST_SUITE_P(
    Accepted, GradeParse,
    testing::Values(ParseCase{"2", Grade(2)}, ParseCase{"6", Grade(6)},
                    ParseCase{"1+", Grade(1, Tendency::plus)},
                    ParseCase{"1-", Grade(1, Tendency::minus)},
                    ParseCase{" 3 - ", Grade(3, Tendency::minus)},
                    ParseCase{"\t3\n-\r", Grade(3, Tendency::minus)},
                    ParseCase{"5\u2013", Grade(5, Tendency::minus)},           // en dash
                    ParseCase{"\u00A04\u00A0+\u00A0", Grade(4, Tendency::plus)},  // no-break
                    ParseCase{"\u20092\u2009", Grade(2)},                       // thin space
                    ParseCase{"\u30005\u3000-", Grade(5, Tendency::minus)},     // ideographic
                    ParseCase{"\u202F1\u205F+\u2028", Grade(1, Tendency::plus)},
                    ParseCase{"\u00851\u1680", Grade(1)}));

// Refused: empty or blank text, 6 with any tendency, 0 and 7, doubled or leading signs, decimals,
// two digits, trailing text, non-ASCII digits, the minus sign U+2212, the em dash, and a
// zero-width space.
INSTANTIATE_TEST_SUITE_P(
    Refused, GradeParse,
    testing::Values(ParseCase{"", std::nullopt}, ParseCase{"   ", std::nullopt},
                    ParseCase{"6+", std::nullopt}, ParseCase{"6-", std::nullopt},
                    ParseCase{"6\u2013", std::nullopt}, ParseCase{"0", std::nullopt},
                    ParseCase{"7", std::nullopt}, ParseCase{"2++", std::nullopt},
                    ParseCase{"+2", std::nullopt}, ParseCase{"2.5", std::nullopt},
                    ParseCase{"22", std::nullopt}, ParseCase{"2-x", std::nullopt},
                    ParseCase{"2 -  -", std::nullopt},
                    ParseCase{"\u00B2", std::nullopt},       // superscript two
                    ParseCase{"\uFF12", std::nullopt},       // fullwidth two
                    ParseCase{"2\u2212", std::nullopt},      // minus sign, not an en dash
                    ParseCase{"2\u200B", std::nullopt},      // zero-width space: not white space
                    ParseCase{"2\u2014", std::nullopt}));    // em dash

// Broken UTF-8 next to a valid grade must give none, not a crash and not a byte skipped as space.
// The embedded NUL survives only because the string is built with an explicit length.
TEST(GradeParse, InvalidUtf8IsRefusedWithoutCrashing) {
  const std::vector<std::string> texts{
      std::string("2\xC2", 2),             // truncated no-break space
      std::string("\xA0" "2"),             // lone continuation byte
      std::string("2\xE2\x80"),            // truncated en dash
      std::string("\xC0\xA0" "2"),         // overlong space
      std::string("2\xED\xA0\x80"),        // encoded surrogate
      std::string("2\xF4\x90\x80\x80"),    // above U+10FFFF
      std::string("2+\xFF"),
      std::string("3\0", 2),               // embedded NUL is not white space
  };
  for (const auto& text : texts) EXPECT_EQ(Grade::tryParse(text), std::nullopt) << testing::PrintToString(text);
}

}  // namespace
}  // namespace vidaroradi::domain
