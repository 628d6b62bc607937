#pragma once

#include <string>

namespace vidaroradi::app {

// The first `count` user-perceived characters of a text: an emoji sequence or a letter with
// combining accents counts as one and is never cut apart.
std::string leadingCharacters(const std::string& text, int count);

}  // namespace vidaroradi::app
