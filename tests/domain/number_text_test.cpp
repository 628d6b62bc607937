#include "domain/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "domain/averages.h"
#include "domain/distribution.h"
#include "domain/grade.h"

namespace vidaroradi::domain {
namespace {

// GTK puts the program into the user's locale; under de_DE printf and strtod switch to a
// decimal comma. Our texts must not change.
class GermanLocale : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "de_DE.UTF-8 is not installed";
    // Proves the locale is active: the C library now writes a comma itself.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.1f", 1.5);
    ASSERT_STREQ(buffer, "1,5");
  }
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(GermanLocale, FormatsAndParsesStayTheSame) {
  EXPECT_EQ(formatAverage(2.125, 2), "2,13");
  EXPECT_EQ(formatAverage(1234.5, 1), "1234,5");  // no thousands separator
  EXPECT_EQ(formatWeight(1.5), "1,5");
  EXPECT_EQ(formatWeight(1500), "1500");
  EXPECT_EQ(formatShare(1.0 / 3), "33 %");
  EXPECT_EQ(formatPoints(27.5), "27,5");
  EXPECT_EQ(formatPercent(0.675), "67,5");
  EXPECT_EQ(formatInteger(-12345), "-12345");
  EXPECT_EQ(parseWeight("1,5"), 1.5);
  EXPECT_EQ(parseWeight("1.5"), 1.5);  // strtod under de_DE would stop at the point
  EXPECT_EQ(parseWeight("1.000"), 1.0);  // a point is a decimal point, never grouping
  EXPECT_EQ(parsePoints("12.5"), 12.5);
  EXPECT_EQ(parsePercent("67.5 %"), 0.675);
  EXPECT_EQ(Grade::tryParse("\u00A02 -"), Grade(2, Tendency::minus));
}

TEST(NumberText, FixedRoundsHalfAwayFromZeroOnTheExactValue) {
  EXPECT_EQ(formatFixed(0.5, 0), "1");
  EXPECT_EQ(formatFixed(-0.5, 0), "-1");
  EXPECT_EQ(formatFixed(99.95, 1), "100,0");  // 99.9500000000000028
  EXPECT_EQ(formatFixed(0.15, 1), "0,1");     // 0.1499999999999999944
  EXPECT_EQ(formatFixed(0.0, 2), "0,00");
  EXPECT_EQ(formatFixed(-0.0, 2), "0,00");
}

TEST(NumberText, ParseDecimalOnlyTakesPlainDecimalSyntax) {
  EXPECT_EQ(parseDecimal("-1,25e2"), -125.0);
  EXPECT_EQ(parseDecimal("1E-1"), 0.1);
  EXPECT_EQ(parseDecimal("007"), 7.0);
  for (const char* text : {"1..2", "1,2.3", "- 1", "1 e2", ".", "+", "1e2.5", "0b1", "1d", "١"}) {
    EXPECT_EQ(parseDecimal(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace vidaroradi::domain
