#pragma once

// The file name (without extension) that a report is saved and printed under.

#include <span>
#include <string>

namespace vidaroradi::features {

// Joins the parts with a blank, replaces each of \ / : * ? " < > | by "-" (characters that
// are not allowed in file names somewhere), then every run of white space by "_":
// {"Müller", "Anna", "7/8 a"} gives "Müller_Anna_7-8_a".
std::string reportFileName(std::span<const std::string> parts);

}  // namespace vidaroradi::features
