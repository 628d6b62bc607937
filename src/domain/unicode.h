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

// True for the characters that take no room and show nothing although they are no white
// space: zero-width space and joiners, direction marks, word joiner and invisible operators,
// the byte order mark, the Mongolian vowel separator. Pasted text brings them along.
bool isZeroWidth(char32_t c);

// The text without white space and zero-width characters at both ends: what a typed name is
// made of. Bytes that are not valid UTF-8 count as text.
std::string_view trimBlank(std::string_view text);

// True when the text holds a control character (U+0000 to U+001F, U+007F to U+009F).
bool hasControlCharacter(std::string_view text);

}  // namespace vidaroradi::domain
