#pragma once

#include <cstddef>

namespace vidaroradi::domain {

// The longest first or last name a student list may bring in, in characters (code points).
// Real names stay far below it; a longer cell is a whole row or a note pasted by mistake.
inline constexpr std::size_t kMaxNameLength = 100;

}  // namespace vidaroradi::domain
