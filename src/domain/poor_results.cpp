/*
 * Decides whether an exam's poor results exceed the share set by the rule, and maps each rule to
 * and from its stored name. poorResultsWarning builds a PoorResults from two grade counts and the
 * graded total and compares them in whole numbers; the one name table serves both the naming and
 * the parsing.
 */
#include "domain/poor_results.h"

#include <array>
#include <utility>

namespace vidaroradi::domain {
namespace {

constexpr std::array<std::pair<PoorResultsRule, std::string_view>, 3> names{{
    {PoorResultsRule::off, "off"},
    {PoorResultsRule::moreThanThird, "moreThanThird"},
    {PoorResultsRule::moreThanHalf, "moreThanHalf"},
}};

}  // namespace

// Adding graded before dividing by twice graded rounds halves up: 7 of 18 gives (1400 + 18) / 36,
// which is 39.
int PoorResults::percent() const {
  // Whole numbers only, so that 1 of 3 is never 33.333… compared as a double.
  return graded > 0 ? (poor * 200 + graded) / (2 * graded) : 0;
}

std::optional<PoorResults> poorResultsWarning(const ExamStats& stats, PoorResultsRule rule) {
  const PoorResults results{stats.counts[4] + stats.counts[5], stats.graded()};
  if (results.graded == 0) return std::nullopt;
  // poor / graded > 1 / parts, in integers.
  int parts = 0;
  switch (rule) {
    case PoorResultsRule::off:
      return std::nullopt;
    case PoorResultsRule::moreThanThird:
      parts = 3;
      break;
    case PoorResultsRule::moreThanHalf:
      parts = 2;
      break;
  }
  // With moreThanThird, 3 poor of 9 gives 9 <= 9 and no warning; 4 of 9 gives 12 > 9 and a
  // warning.
  if (results.poor * parts <= results.graded) return std::nullopt;
  return results;
}

std::string_view poorResultsRuleName(PoorResultsRule rule) {
  for (const auto& [value, name] : names) {
    if (value == rule) return name;
  }
  // A value not in the table falls back to the first entry's name, "off".
  return names[0].second;
}

std::optional<PoorResultsRule> parsePoorResultsRule(std::string_view name) {
  for (const auto& [value, stored] : names) {
    if (stored == name) return value;
  }
  return std::nullopt;
}

}  // namespace vidaroradi::domain
