/*
 * Tests ExamStats::from, which takes the graded results plus counts of absent and not-graded
 * participants. counts[i] holds how many grades have full grade i+1, whatever their tendency.
 * graded() is the total of those counts. average is the mean of the numeric values including
 * tendency, or none when there are no grades.
 */
#include "domain/exam_stats.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace vidaroradi::domain {
namespace {

TEST(ExamStats, WithoutGradesHasNoAverageAndZeroCounts) {
  const ExamStats stats = ExamStats::from({}, 2, 3);
  EXPECT_EQ(stats.average, std::nullopt);
  EXPECT_EQ(stats.counts, (std::array<int, 6>{}));
  EXPECT_EQ(stats.graded(), 0);
  EXPECT_EQ(stats.absent, 2);
  EXPECT_EQ(stats.notGraded, 3);
}

TEST(ExamStats, CountsFullGradesAndAveragesWithTendency) {
  const std::vector<Grade> grades{{2, Tendency::plus}, {2}, {4, Tendency::minus}};
  const ExamStats stats = ExamStats::from(grades, 1, 0);
  EXPECT_EQ(stats.counts, (std::array<int, 6>{0, 2, 0, 1, 0, 0}));
  EXPECT_EQ(stats.graded(), 3);
  ASSERT_TRUE(stats.average);
  // 2+ counts as 1.67 and 4- as 4.33 in the average, yet in the counts they sit under plain 2 and
  // 4.
  EXPECT_DOUBLE_EQ(*stats.average, (1.67 + 2 + 4.33) / 3);
  EXPECT_EQ(stats.absent, 1);
  EXPECT_EQ(stats.notGraded, 0);
}

TEST(ExamStats, EveryFullGradeHasItsCount) {
  const std::vector<Grade> grades{{1, Tendency::plus}, {1, Tendency::minus}, {3}, {5, Tendency::minus}, {6}, {6}};
  const ExamStats stats = ExamStats::from(grades, 0, 0);
  EXPECT_EQ(stats.counts, (std::array<int, 6>{2, 0, 1, 0, 1, 2}));
  EXPECT_EQ(stats.graded(), 6);
}

// Full grades 0 and 7 have no slot among the six counts and raise out_of_range.
TEST(ExamStats, GradeOutsideTheScaleThrowsInsteadOfWritingOutOfBounds) {
  const std::vector<Grade> grades{{0}};
  EXPECT_THROW(ExamStats::from(grades, 0, 0), std::out_of_range);
  const std::vector<Grade> seven{{7}};
  EXPECT_THROW(ExamStats::from(seven, 0, 0), std::out_of_range);
}

}  // namespace
}  // namespace vidaroradi::domain
