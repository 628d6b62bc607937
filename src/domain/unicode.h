#pragma once

// Just enough Unicode for the parsers of typed input: a strict UTF-8 decoder and the White_Space
// property. Users paste grades and numbers from word processors and web pages, which bring
// no-break and thin spaces along; a typed text is never trusted to be valid UTF-8.

#include <cstddef>
#include <optional>
#include <string_view>

namespace vidaroradi::domain {

// Decodes the code point that starts at `pos` and moves `pos` past it. Invalid input (a stray
// continuation byte, a truncated sequence, an overlong form, a surrogate, a value above
// U+10FFFF) gives none and leaves `pos` unchanged.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& pos);

// True for the code points with the Unicode White_Space property.
bool isWhiteSpace(char32_t c);

// The text without white space at both ends. Bytes that are not valid UTF-8 count as text.
std::string_view trimWhiteSpace(std::string_view text);

}  // namespace vidaroradi::domain
