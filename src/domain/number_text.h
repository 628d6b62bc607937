#pragma once

// Number texts with a decimal comma, independent of the process locale: GTK switches the
// program to a German locale, under which printf and strtod would change their decimal point.
// Everything here goes through std::from_chars / std::to_chars.

#include <optional>
#include <string>
#include <string_view>

namespace vidaroradi::domain {

// A typed decimal number: white space at both ends is ignored and a comma stands for the
// decimal point. Accepts an optional sign, digits with an optional fraction and an optional
// exponent, and nothing else. Infinite, not-a-number and out-of-range values give none.
std::optional<double> parseDecimal(std::string_view text);

// A number typed the way people write one: white space at both ends is ignored, then digits
// with at most one decimal comma (or point) and nothing else — no sign, no exponent, so that
// "1e3" or "1,5e2" is not read as 1000 or 150.
std::optional<double> parsePlainDecimal(std::string_view text);

// The shortest fixed-point text that reads back as the same double, with a decimal comma;
// a whole number has no fraction ("2", "0,25", "27,5").
std::string formatShortest(double value);

// Fixed point with exactly `decimals` digits after the comma, rounded from the exact binary
// value with an exact tie rounded away from zero (2.125 with 2 decimals gives "2,13").
std::string formatFixed(double value, int decimals);

// Decimal digits of an integer, with a leading "-" when negative.
std::string formatInteger(long long value);

}  // namespace vidaroradi::domain
