/*
 * Parses, prints and compares grades. tryParse reads at most two non-blank code points through a
 * decoder lambda that skips white space, then checks the digit and sign together. compareTo goes
 * by numeric value, so 2+ (1.67) is better than 2.
 */
#include "domain/grade.h"

#include <stdexcept>

#include "domain/number_text.h"
#include "domain/unicode.h"

namespace vidaroradi::domain {

Tendency Tendency::fromOffset(int offset) {
  for (const Tendency tendency : values()) {
    if (tendency.offset() == offset) return tendency;
  }
  throw std::invalid_argument("No tendency has the offset " + formatInteger(offset));
}

int Grade::compareTo(const Grade& other) const {
  const double a = numeric();
  const double b = other.numeric();
  return a < b ? -1 : a > b ? 1 : 0;
}

std::string Grade::toString() const {
  return formatInteger(value) + std::string(tendency.suffix());
}

std::optional<Grade> Grade::tryParse(std::string_view text) {
  std::size_t pos = 0;
  // The next code point that is not white space, or none at the end; invalid UTF-8 ends the
  // parse as a failure.
  bool invalid = false;
  // Returning none means either the end of the text or invalid UTF-8; only the flag tells them
  // apart.
  const auto nextToken = [&]() -> std::optional<char32_t> {
    while (pos < text.size()) {
      const auto c = decodeUtf8(text, pos);
      if (!c) {
        invalid = true;
        return std::nullopt;
      }
      if (!isWhiteSpace(*c)) return c;
    }
    return std::nullopt;
  };

  const auto digit = nextToken();
  if (!digit || *digit < U'1' || *digit > U'6') return std::nullopt;
  const int value = static_cast<int>(*digit - U'0');

  Tendency tendency = Tendency::none;
  if (const auto sign = nextToken()) {
    if (*sign == U'+') {
      tendency = Tendency::plus;
    } else if (*sign == U'-' || *sign == U'\u2013') {
      tendency = Tendency::minus;
    } else {
      return std::nullopt;
    }
    if (nextToken()) return std::nullopt;  // anything after the sign
  }
  // Needed because a decode failure right after the digit returns none just like the end of the
  // text, which would otherwise accept the digit alone.
  if (invalid) return std::nullopt;
  if (value == 6 && tendency != Tendency::none) return std::nullopt;
  return Grade{value, tendency};
}

}  // namespace vidaroradi::domain
