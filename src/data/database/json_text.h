#pragma once

// Writing JSON text straight into a string, character for character as the JSON library's
// compact dump() writes the same values, and reading such text back: callers that write
// and read large documents (class snapshots) skip building the library's value tree.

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

// Readers of one value at the start of `in`, without white space. Each takes only text of
// which the library reads the same value, and then moves `in` past it; for anything else
// (which may still be valid JSON, such as 2.0 where an integer is expected) it returns false
// and leaves the document to the library.

// Takes exactly `expected`.
bool readLiteral(std::string_view& in, std::string_view expected);
// An integer in int64 range, without fraction or exponent.
bool readInteger(std::string_view& in, std::int64_t& out);
// Any number: integers as the library converts them, others correctly rounded.
bool readNumber(std::string_view& in, double& out);
// A quoted string with its escapes, valid UTF-8 without control characters.
bool readString(std::string_view& in, std::string& out);

}  // namespace vidaroradi::data::json_text
