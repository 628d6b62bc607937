/*
 * Checks and applies grading keys: validate vets a key, minPoints turns one bound into the least
 * points for a grade, and gradeFor walks the grades 1 to 5 through minPoints until the points
 * reach one, else 6. withMinPoints goes back from points to a bound, and the parsers and
 * formatters translate points and percentages through the number_text functions. A single margin
 * of 1e-9 is shared by the half-step test and the rounding of minimums, so both treat a value off
 * by rounding error the same way.
 */
#include "domain/distribution.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "domain/number_text.h"

namespace vidaroradi::domain {
namespace {

constexpr double tolerance = 0.000000001;

// Maps grade 1 to 5 to the index grade - 1 and also refuses a grade beyond the bounds present, so
// a short key throws instead of reading past its end.
std::size_t boundIndex(int grade, std::size_t boundCount) {
  if (grade < 1 || grade > 5 || static_cast<std::size_t>(grade) > boundCount) {
    throw std::out_of_range("No grading-key bound for grade " + formatInteger(grade));
  }
  return static_cast<std::size_t>(grade - 1);
}

}  // namespace

std::optional<std::string_view> Distribution::validate(std::span<const double> bounds,
                                                       double totalPoints) {
  if (!(totalPoints > 0) || !isHalfStep(totalPoints)) return "totalPoints";
  if (bounds.size() != 5) return "boundsLength";
  for (std::size_t i = 0; i < bounds.size(); ++i) {
    // Written so that NaN fails every check.
    if (!(bounds[i] > 0) || !(bounds[i] <= 1)) return "boundsRange";
    if (i > 0 && !(bounds[i] < bounds[i - 1])) return "boundsOrder";
  }
  return std::nullopt;
}

double Distribution::minPoints(int grade) const {
  const double bound = bounds[boundIndex(grade, bounds.size())];
  // The tolerance keeps a product that is a half point up to rounding error (e.g. 15.000…02)
  // from being rounded up once more.
  return std::ceil(bound * totalPoints * 2 - tolerance) / 2;
}

int Distribution::gradeFor(double points) const {
  for (int grade = 1; grade <= 5; ++grade) {
    // Grades are tried from best to worst, so the first minimum reached is the best grade. With 30
    // points, 26 fails grade 1 (28) and passes grade 2 (24.5), giving 2.
    if (points >= minPoints(grade) - tolerance) return grade;
  }
  return 6;
}

std::vector<double> Distribution::withMinPoints(int grade, double points) const {
  std::vector<double> result = bounds;
  // With 40 points in total, 30 points for grade 3 give the bound 0.75.
  result[boundIndex(grade, bounds.size())] = points / totalPoints;
  return result;
}

bool isHalfStep(double x) {
  if (!std::isfinite(x)) return false;
  return std::fabs(2 * x - std::round(2 * x)) < tolerance;
}

std::optional<double> parsePoints(std::string_view text) {
  const auto points = parsePlainDecimal(text);
  if (!points || !isHalfStep(*points)) return std::nullopt;
  return *points;
}

std::optional<double> parsePercent(std::string_view text) {
  std::string withoutSign(text);
  // Every "%" is removed, so "92 %" reaches parseDecimal as "92 ", which trims it; a sign or
  // exponent still parses, and the range check then refuses anything not in (0, 100].
  std::erase(withoutSign, '%');
  const auto percent = parseDecimal(withoutSign);
  if (!percent || !(*percent > 0) || !(*percent <= 100)) return std::nullopt;
  return *percent / 100;
}

std::string formatPoints(double points) { return formatShortest(points); }

std::string formatPercent(double fraction) {
  // Rounds to tenths of a percent: 2/3 gives 666.67, rounded 667, then 66.7.
  return formatShortest(std::round(fraction * 1000) / 10);
}

}  // namespace vidaroradi::domain
