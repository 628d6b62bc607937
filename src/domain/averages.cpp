/*
 * Computes grade averages, a weighted subject average and a suggested whole grade in the range 1
 * to 6. It also turns averages, weights and shares into text and parses weights from text.
 */
#include "domain/averages.h"

#include <cmath>

#include "domain/number_text.h"

namespace vidaroradi::domain {

std::optional<double> WeightedTrack::average() const {
  return mean(grades | std::views::transform(&Grade::numeric));
}

std::optional<double> subjectAverage(std::span<const WeightedTrack> tracks) {
  double weightedSum = 0;
  double weightSum = 0;
  for (const WeightedTrack& track : tracks) {
    const auto average = track.average();
    // !(weight > 0) also skips a NaN weight, and tracks without an average are ignored. Weights 1
    // and 3 on averages 2 and 4 give (2 + 12) / 4 = 3.5.
    if (!average || !(track.weight > 0)) continue;
    weightedSum += *average * track.weight;
    weightSum += track.weight;
  }
  // When every track was skipped, no average is given instead of dividing by zero.
  if (weightSum == 0) return std::nullopt;
  return weightedSum / weightSum;
}

int suggestFullGrade(double average) {
  double full = std::floor(average);
  // Exact halves round down: 2.5 gives 2, while 2.51 gives 3. A NaN average then fails the next
  // test and gives 1.
  if (average - full > 0.500000001) full += 1;
  // Compared as doubles before the cast, so that no value (not even NaN) is undefined.
  if (!(full >= 1)) return 1;
  if (full > 6) return 6;
  return static_cast<int>(full);
}

std::string formatAverage(std::optional<double> average, int decimals) {
  // A missing average is shown as an en dash.
  if (!average) return "\u2013";
  return formatFixed(*average, decimals);
}

std::string formatWeight(double weight) { return formatShortest(weight); }

// Weights are accepted in the range from just above 0 up to kMaxWeight inclusive.
bool isStoredWeight(double weight) { return weight > 0 && weight <= kMaxWeight; }

std::optional<double> parseWeight(std::string_view text) {
  const auto weight = parseDecimal(text);
  if (!weight || !isStoredWeight(*weight)) return std::nullopt;
  return weight;
}

std::string formatShare(double fraction) {
  // 0.125 becomes round(12.5) = 13, shown as "13 %".
  return formatShortest(std::round(fraction * 100)) + " %";
}

}  // namespace vidaroradi::domain
