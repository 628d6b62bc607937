#include "data/database/json_text.h"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cmath>

namespace vidaroradi::data::json_text {

void appendString(std::string& out, std::string_view text) {
  // Plain printable ASCII is written as it is; anything else (escapes, UTF-8, and invalid
  // bytes with their error) goes through the library, so both always agree.
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x80 || c == '"' || c == '\\') {
      out += nlohmann::ordered_json(std::string(text)).dump();
      return;
    }
  }
  out += '"';
  out += text;
  out += '"';
}

void appendNumber(std::string& out, double value) {
  if (!std::isfinite(value)) {
    appendNull(out);
    return;
  }
  // The library's own double formatter (the one dump() calls), in a buffer of the size
  // dump() uses.
  std::array<char, 64> buffer{};
  char* end = nlohmann::detail::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  out.append(buffer.data(), end);
}

void appendNumber(std::string& out, std::int64_t value) {
  std::array<char, 24> buffer{};
  auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  out.append(buffer.data(), result.ptr);
}

}  // namespace vidaroradi::data::json_text
