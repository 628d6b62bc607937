#pragma once

// The rule for exams with many poor results: when too large a share of the graded results is
// worse than "ausreichend" (a 5 or a 6), the exam goes to the head of school, who decides
// whether it counts. The threshold is the teacher's setting, as the states' rules differ.

#include <optional>
#include <string_view>

#include "domain/exam_stats.h"

namespace vidaroradi::domain {

enum class PoorResultsRule { off, moreThanThird, moreThanHalf };

inline constexpr PoorResultsRule defaultPoorResultsRule = PoorResultsRule::moreThanThird;

// How an exam stands against the rule: the results worse than "ausreichend" among the graded.
struct PoorResults {
  int poor = 0;
  int graded = 0;

  // The share as a whole percentage, halves rounded up: 7 of 18 give 39.
  int percent() const;
};

// The poor results when they exceed the rule's share, none otherwise (also when the rule is
// off or nothing is graded). Tendencies count by their full grade, so a 5+ is a 5; absent and
// ungraded participants are not in the counts. Exactly a third (or half) does not exceed it.
std::optional<PoorResults> poorResultsWarning(const ExamStats& stats, PoorResultsRule rule);

// The rule's stored name ("off", "moreThanThird", "moreThanHalf") and back; an unknown name
// gives none.
std::string_view poorResultsRuleName(PoorResultsRule rule);
std::optional<PoorResultsRule> parsePoorResultsRule(std::string_view name);

}  // namespace vidaroradi::domain
