#pragma once

#include <string>
#include <vector>

namespace vidaroradi::app {

// For each text, the shortest start of it, in whole user-perceived characters, that no other
// text of the list begins with: the part that tells it apart from the others ("Dietrich, Ö"
// among the Dietrichs). A text that another one begins with, or that occurs twice, is needed
// whole.
std::vector<std::string> distinguishingPrefixes(const std::vector<std::string>& texts);

}  // namespace vidaroradi::app
