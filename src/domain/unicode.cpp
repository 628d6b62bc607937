/*
 * Decodes UTF-8 one code point at a time and builds the trimming and control checks on top of it.
 * The trim functions and hasControlCharacter walk the text with decodeUtf8 and step a single byte
 * past anything it refuses, so an invalid byte never stops a scan. trimWhere returns a view into
 * the caller's text, which must outlive it.
 */
#include "domain/unicode.h"

namespace vidaroradi::domain {

std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& pos) {
  if (pos >= text.size()) return std::nullopt;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  std::size_t length = 0;
  char32_t c = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, c = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, c = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, c = lead & 0x07, minimum = 0x10000;
  } else {
    return std::nullopt;  // a continuation byte or 0xF8..0xFF in lead position
  }
  // Checked before any continuation byte is read, so a truncated sequence at the end never reads
  // past the text.
  if (text.size() - pos < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(pos + i);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (next & 0x3F);
  }
  // An overlong form decodes to a value below the minimum for its length, so it is refused here
  // along with surrogates and values beyond U+10FFFF.
  if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  pos += length;
  return c;
}

bool isWhiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

namespace {

template <class Blank>
std::string_view trimWhere(std::string_view text, Blank isBlank) {
  // Starting begin at the size and end at 0 keeps begin >= end for empty or all-blank text, which
  // then yields an empty view.
  std::size_t begin = text.size();
  std::size_t end = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    const auto c = decodeUtf8(text, pos);
    if (!c) ++pos;  // an invalid byte is kept as text; the parser after us refuses it
    if (!c || !isBlank(*c)) {
      // begin is set only at the first kept code point, while end advances to the end of each kept
      // one, so blanks inside the text stay.
      if (begin == text.size()) begin = start;
      end = pos;
    }
  }
  return begin < end ? text.substr(begin, end - begin) : std::string_view{};
}

}  // namespace

std::string_view trimWhiteSpace(std::string_view text) { return trimWhere(text, isWhiteSpace); }

bool isZeroWidth(char32_t c) {
  return (c >= 0x200B && c <= 0x200F) || (c >= 0x2060 && c <= 0x2064) || c == 0xFEFF ||
         c == 0x180E;
}

std::string_view trimBlank(std::string_view text) {
  return trimWhere(text, [](char32_t c) { return isWhiteSpace(c) || isZeroWidth(c); });
}

bool hasControlCharacter(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto c = decodeUtf8(text, pos);
    if (!c) {
      ++pos;
      continue;
    }
    // C0 controls, DEL and the C1 range; tab and newline count as well.
    if (*c <= 0x1F || (*c >= 0x7F && *c <= 0x9F)) return true;
  }
  return false;
}

}  // namespace vidaroradi::domain
