#pragma once

// Writing JSON text straight into a string, character for character as the JSON library's
// compact dump() writes the same values: callers that write large documents (class
// snapshots) skip building the library's value tree.

#include <cstdint>
#include <string>
#include <string_view>

namespace vidaroradi::data::json_text {

// A quoted string: `"` and `\` and control characters escaped as the library escapes them,
// everything else (UTF-8 included) as it is. Throws the library's error for invalid UTF-8,
// as dump() does.
void appendString(std::string& out, std::string_view text);

// Shortest round-trip form with at least one decimal place (2 → 2.0, 1e16 → 1e+16);
// null for NaN and infinities.
void appendNumber(std::string& out, double value);

void appendNumber(std::string& out, std::int64_t value);

inline void appendNull(std::string& out) { out += "null"; }
inline void appendBool(std::string& out, bool value) { out += value ? "true" : "false"; }

}  // namespace vidaroradi::data::json_text
