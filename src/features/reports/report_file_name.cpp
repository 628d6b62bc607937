/*
 * Builds a report's file name from its parts: they are joined with blanks, then the result is
 * walked one code point at a time, each run of white space becoming a single "_", each forbidden
 * ASCII character becoming "-", and everything else copied byte for byte.
 */
#include "features/reports/report_file_name.h"

#include <string_view>

#include "domain/unicode.h"

namespace vidaroradi::features {

std::string reportFileName(std::span<const std::string> parts) {
  std::string joined;
  for (const auto& part : parts) {
    // Compares addresses, not values, so a blank goes before every part but the first, even when
    // two parts are equal.
    if (&part != parts.data()) joined += ' ';
    joined += part;
  }
  constexpr std::string_view forbidden = "\\/:*?\"<>|";
  std::string name;
  bool inWhiteSpace = false;
  std::size_t pos = 0;
  while (pos < joined.size()) {
    const std::size_t start = pos;
    const auto codePoint = domain::decodeUtf8(joined, pos);
    if (!codePoint) {  // not UTF-8: keep the byte as it is
      ++pos;
      name += joined[start];
      inWhiteSpace = false;
      continue;
    }
    if (domain::isWhiteSpace(*codePoint)) {
      // Only the first white-space code point of a run writes "_": "7/8  a" gives "7-8_a".
      if (!inWhiteSpace) name += '_';
      inWhiteSpace = true;
      continue;
    }
    inWhiteSpace = false;
    if (*codePoint < 0x80 &&
        forbidden.find(static_cast<char>(*codePoint)) != std::string_view::npos) {
      name += '-';
    } else {
      name.append(joined, start, pos - start);
    }
  }
  return name;
}

}  // namespace vidaroradi::features
