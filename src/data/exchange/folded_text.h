#pragma once

#include <string>
#include <string_view>

namespace vidaroradi::data {

// The text for comparisons that ignore case: composed (NFC) and case-folded by the Unicode
// rules, so "MÜLLER", "müller" and a decomposed "mu\u0308ller" compare equal.
std::string foldedText(std::string_view text);

}  // namespace vidaroradi::data
