/*
 * Tallies one exam's grades into counts per full grade and their mean; graded sums those counts.
 */
#include "domain/exam_stats.h"

#include <numeric>

#include "domain/averages.h"

namespace vidaroradi::domain {

int ExamStats::graded() const { return std::accumulate(counts.begin(), counts.end(), 0); }

ExamStats ExamStats::from(std::span<const Grade> grades, int absent, int notGraded) {
  ExamStats stats;
  for (const Grade& grade : grades) {
    // Grade 1 lands in slot 0, grade 6 in slot 5; at() throws for any other value.
    ++stats.counts.at(static_cast<std::size_t>(grade.value - 1));
  }
  stats.average = mean(grades | std::views::transform(&Grade::numeric));
  stats.absent = absent;
  stats.notGraded = notGraded;
  return stats;
}

}  // namespace vidaroradi::domain
