#pragma once

// The statistics of one exam. Which students take part and which entries count is the
// gradebook's decision; this only counts.

#include <array>
#include <optional>
#include <span>

#include "domain/grade.h"

namespace vidaroradi::domain {

struct ExamStats {
  std::optional<double> average;  // mean of the numeric values (with tendency); none without grades
  std::array<int, 6> counts{};    // grades per full grade 1 to 6, tendencies ignored
  int absent = 0;                 // participants marked absent
  int notGraded = 0;              // participants without a grade

  // The number of grades.
  int graded() const;

  // Throws std::out_of_range for a grade outside 1 to 6 (which no source produces).
  static ExamStats from(std::span<const Grade> grades, int absent, int notGraded);
};

}  // namespace vidaroradi::domain
