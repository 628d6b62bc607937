/*
 * Tests the warning shown when too many graded exam results are poor. poorResultsWarning takes
 * ExamStats and a PoorResultsRule, and returns either none or the number of poor grades together
 * with the graded total. Cases cover the thresholds, tendency, and participants who were absent or
 * not graded. percent() and the rule's stored names are checked separately.
 */
#include "domain/poor_results.h"

#include <gtest/gtest.h>

#include <vector>

namespace vidaroradi::domain {
namespace {

// Grades as full grade and tendency, with absent and ungraded participants beside them.
ExamStats statsOf(const std::vector<Grade>& grades, int absent = 0, int notGraded = 0) {
  // Thin wrapper, so cases can list grades with optional absent and not-graded counts.
  return ExamStats::from(grades, absent, notGraded);
}

std::vector<Grade> repeated(Grade grade, int times) { return std::vector<Grade>(times, grade); }

// a is taken by value so it can be appended to and returned.
std::vector<Grade> join(std::vector<Grade> a, const std::vector<Grade>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(PoorResultsWarning, WarnsOnlyAboveTheChosenShare) {
  struct Case {
    const char* what;
    ExamStats stats;
    PoorResultsRule rule;
    std::optional<int> poor;  // none: no warning
  };
  const Grade five{5};
  const Grade two{2};
  // Poor means a full grade of 5 or 6 whatever the tendency, counted among the graded results
  // only. The share must be strictly above the rule's threshold: 2 of 6 is exactly a third and
  // gives none, while 3 of 8 warns. With nothing graded there is no warning.
  const Case cases[] = {
      {"exactly a third", statsOf(join(repeated(five, 2), repeated(two, 4))),
       PoorResultsRule::moreThanThird, std::nullopt},
      {"one more than a third", statsOf(join(repeated(five, 3), repeated(two, 5))),
       PoorResultsRule::moreThanThird, 3},
      {"7 of 18", statsOf(join(repeated(Grade{6}, 7), repeated(two, 11))),
       PoorResultsRule::moreThanThird, 7},
      {"5+ and 5- are fives", statsOf({{5, Tendency::plus}, {5, Tendency::minus}, {4, Tendency::plus}}),
       PoorResultsRule::moreThanThird, 2},
      {"4- is not poor", statsOf({{4, Tendency::minus}, {4, Tendency::minus}, {2}}),
       PoorResultsRule::moreThanThird, std::nullopt},
      // Absent and ungraded participants would make 2 of 6 (a third); they do not count.
      {"absent and ungraded left out", statsOf({five, five, two, two, two}, 1, 0),
       PoorResultsRule::moreThanThird, 2},
      {"absent and ungraded do not dilute", statsOf({five, two}, 3, 2),
       PoorResultsRule::moreThanThird, 1},
      {"absent and ungraded are not poor", statsOf({five, two, two, two}, 4, 4),
       PoorResultsRule::moreThanThird, std::nullopt},
      {"exactly half under the half rule", statsOf({five, two}), PoorResultsRule::moreThanHalf,
       std::nullopt},
      {"above half", statsOf({five, five, two}), PoorResultsRule::moreThanHalf, 2},
      {"a third and more is below half", statsOf({five, two, two, two, five}),
       PoorResultsRule::moreThanHalf, std::nullopt},
      {"off never warns", statsOf(repeated(Grade{6}, 4)), PoorResultsRule::off, std::nullopt},
      {"nothing graded", statsOf({}, 4, 2), PoorResultsRule::moreThanThird, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto warning = poorResultsWarning(c.stats, c.rule);
    // Presence is asserted first, so the count is read only when a warning exists.
    ASSERT_EQ(warning.has_value(), c.poor.has_value()) << c.what;
    if (warning) {
      EXPECT_EQ(warning->poor, *c.poor) << c.what;
      EXPECT_EQ(warning->graded, c.stats.graded()) << c.what;
    }
  }
}

TEST(PoorResultsWarning, ShareIsAWholePercentageWithHalvesUp) {
  // percent rounds poor / graded × 100 with halves up: 7 of 18 is 38.9, giving 39, and 1 of 8 is
  // 12.5, giving 13.
  EXPECT_EQ((PoorResults{7, 18}).percent(), 39);
  EXPECT_EQ((PoorResults{1, 3}).percent(), 33);
  EXPECT_EQ((PoorResults{2, 3}).percent(), 67);
  EXPECT_EQ((PoorResults{1, 8}).percent(), 13);  // 12.5
  EXPECT_EQ((PoorResults{4, 4}).percent(), 100);
}

TEST(PoorResultsRule, StoredNamesRoundTripAndUnknownNamesAreRejected) {
  // Each rule reads back from its stored name. A short form or an empty string gives none.
  for (const auto rule :
       {PoorResultsRule::off, PoorResultsRule::moreThanThird, PoorResultsRule::moreThanHalf}) {
    EXPECT_EQ(parsePoorResultsRule(poorResultsRuleName(rule)), rule);
  }
  EXPECT_EQ(parsePoorResultsRule("third"), std::nullopt);
  EXPECT_EQ(parsePoorResultsRule(""), std::nullopt);
}

}  // namespace
}  // namespace vidaroradi::domain
