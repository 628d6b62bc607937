#pragma once

// Text orders of the lists: names compared by their UTF-16 code units, so that letters with
// diacritics sort after "z" and a character above U+FFFF (a surrogate pair) sorts before
// U+E000…U+FFFF, unlike the byte order of UTF-8.

#include <string>
#include <string_view>

namespace vidaroradi::data {

// The text as UTF-16 code units; invalid UTF-8 is first replaced by U+FFFD.
std::u16string utf16Units(std::string_view text);

// The text in lower case by the Unicode rules ("ÖZDEMIR" → "özdemir").
std::string lowerCase(std::string_view text);

// Negative, zero or positive as a sorts before, with or after b by UTF-16 code units (a proper
// prefix sorts first).
int compareUtf16(std::string_view a, std::string_view b);

}  // namespace vidaroradi::data
