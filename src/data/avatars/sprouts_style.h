#pragma once

// The avatar style's definition, compiled into the program (from sprouts.json beside this
// file), so that no missing or damaged file can take every avatar down.

#include <string_view>

namespace vidaroradi::data {

std::string_view sproutsStyleJson();

}  // namespace vidaroradi::data
