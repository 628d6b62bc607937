#include "domain/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "domain/unicode.h"

namespace vidaroradi::domain {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Skips a run of digits and tells whether there was at least one.
bool skipDigits(std::string_view text, std::size_t& pos) {
  const std::size_t start = pos;
  while (pos < text.size() && isDigit(text[pos])) ++pos;
  return pos > start;
}

enum class Grammar { full, plain };

// The grammar is checked here instead of trusting from_chars, which also takes "inf", "nan"
// and "infinity". The plain grammar has neither sign nor exponent.
bool isDecimalSyntax(std::string_view text, Grammar grammar) {
  std::size_t pos = 0;
  if (grammar == Grammar::full && pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    ++pos;
  }
  const bool integerDigits = skipDigits(text, pos);
  bool fractionDigits = false;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    fractionDigits = skipDigits(text, pos);
  }
  if (!integerDigits && !fractionDigits) return false;
  if (grammar == Grammar::full && pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    if (!skipDigits(text, pos)) return false;
  }
  return pos == text.size();
}

std::string withDecimalComma(std::string text) {
  std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

std::optional<double> parseWith(std::string_view text, Grammar grammar) {
  std::string normalized(trimWhiteSpace(text));
  std::replace(normalized.begin(), normalized.end(), ',', '.');
  if (!isDecimalSyntax(normalized, grammar)) return std::nullopt;
  std::string_view digits = normalized;
  if (digits.front() == '+') digits.remove_prefix(1);  // from_chars refuses a plus sign
  double value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc{} || end != digits.data() + digits.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<double> parseDecimal(std::string_view text) { return parseWith(text, Grammar::full); }

std::optional<double> parsePlainDecimal(std::string_view text) {
  return parseWith(text, Grammar::plain);
}

std::string formatShortest(double value) {
  // The fixed form of any double fits: the largest has 309 integer digits, the shortest text
  // of the smallest subnormal is "0." followed by 324 digits.
  std::array<char, 400> buffer{};
  value += 0.0;  // -0.0 becomes 0.0
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
  return withDecimalComma(std::string(buffer.data(), result.ptr));
}

std::string formatFixed(double value, int decimals) {
  decimals = std::max(decimals, 0);
  if (!std::isfinite(value)) return std::string(value != value ? "nan" : value < 0 ? "-inf" : "inf");
  // The exact decimal expansion of a double with binary exponent e has at most 53 - e
  // fraction digits (1074 at most): with that precision to_chars does not round at all.
  int exponent = 0;
  std::frexp(value, &exponent);
  const int exactDigits = std::clamp(53 - exponent, 0, 1074);
  const int precision = std::max(exactDigits, decimals + 1);
  std::string text(precision + 320, '\0');
  const auto result = std::to_chars(text.data(), text.data() + text.size(), std::fabs(value),
                                    std::chars_format::fixed, precision);
  text.resize(static_cast<std::size_t>(result.ptr - text.data()));

  const std::size_t point = text.find('.');
  const char firstDropped = text[point + 1 + static_cast<std::size_t>(decimals)];
  text.resize(decimals > 0 ? point + 1 + static_cast<std::size_t>(decimals) : point);
  if (firstDropped >= '5') {
    // Carry from the last kept digit leftwards; a carry out of the first digit adds a "1".
    std::size_t i = text.size();
    bool carry = true;
    while (carry && i > 0) {
      --i;
      if (text[i] == '.') continue;
      if (text[i] == '9') {
        text[i] = '0';
      } else {
        ++text[i];
        carry = false;
      }
    }
    if (carry) text.insert(text.begin(), '1');
  }
  const bool allZero = text.find_first_not_of("0.") == std::string::npos;
  if (std::signbit(value) && !allZero) text.insert(text.begin(), '-');
  return withDecimalComma(std::move(text));
}

std::string formatInteger(long long value) {
  std::array<char, 24> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

}  // namespace vidaroradi::domain
