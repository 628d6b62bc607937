#include "data/database/json_text.h"

#include <glib.h>
#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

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

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the JSON number at the start of `in` (0 when there is none) and whether it
// has a fraction or an exponent.
std::size_t numberLength(std::string_view in, bool& isFloat) {
  std::size_t i = 0;
  const std::size_t n = in.size();
  if (i < n && in[i] == '-') ++i;
  if (i == n || !isDigit(in[i])) return 0;
  if (in[i] == '0') {
    ++i;
  } else {
    while (i < n && isDigit(in[i])) ++i;
  }
  isFloat = false;
  if (i < n && in[i] == '.') {
    ++i;
    if (i == n || !isDigit(in[i])) return 0;
    while (i < n && isDigit(in[i])) ++i;
    isFloat = true;
  }
  if (i < n && (in[i] == 'e' || in[i] == 'E')) {
    ++i;
    if (i < n && (in[i] == '+' || in[i] == '-')) ++i;
    if (i == n || !isDigit(in[i])) return 0;
    while (i < n && isDigit(in[i])) ++i;
    isFloat = true;
  }
  // "01" and "1x" are not numbers (nor is "1" followed by another digit after a zero).
  if (i < n && (isDigit(in[i]) || in[i] == '.' || in[i] == 'e' || in[i] == 'E')) return 0;
  return i;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The four hex digits after "\u".
bool readHex4(std::string_view& in, unsigned& out) {
  if (in.size() < 4) return false;
  out = 0;
  for (int i = 0; i < 4; ++i) {
    int digit = hexValue(in[static_cast<std::size_t>(i)]);
    if (digit < 0) return false;
    out = out * 16 + static_cast<unsigned>(digit);
  }
  in.remove_prefix(4);
  return true;
}

void appendUtf8(std::string& out, unsigned codePoint) {
  char buffer[6];
  const int length = g_unichar_to_utf8(static_cast<gunichar>(codePoint), buffer);
  out.append(buffer, static_cast<std::size_t>(length));
}

}  // namespace

bool readLiteral(std::string_view& in, std::string_view expected) {
  if (!in.starts_with(expected)) return false;
  in.remove_prefix(expected.size());
  return true;
}

bool readInteger(std::string_view& in, std::int64_t& out) {
  bool isFloat = false;
  const std::size_t length = numberLength(in, isFloat);
  if (length == 0 || isFloat) return false;
  std::int64_t value = 0;
  auto result = std::from_chars(in.data(), in.data() + length, value);
  if (result.ec != std::errc{} || result.ptr != in.data() + length) return false;
  out = value;
  in.remove_prefix(length);
  return true;
}

bool readNumber(std::string_view& in, double& out) {
  bool isFloat = false;
  const std::size_t length = numberLength(in, isFloat);
  if (length == 0) return false;
  if (!isFloat) {
    // The library reads these as integers and converts them ("-0" is 0.0, not -0.0).
    std::int64_t whole = 0;
    if (!readInteger(in, whole)) return false;
    out = static_cast<double>(whole);
    return true;
  }
  double value = 0;
  auto result = std::from_chars(in.data(), in.data() + length, value);
  if (result.ec != std::errc{} || result.ptr != in.data() + length) return false;
  out = value;
  in.remove_prefix(length);
  return true;
}

bool readString(std::string_view& in, std::string& out) {
  if (in.empty() || in.front() != '"') return false;
  std::string_view rest = in.substr(1);
  std::string text;
  bool utf8 = false;
  while (true) {
    // The plain run up to the next quote or backslash.
    std::size_t i = 0;
    while (i < rest.size() && rest[i] != '"' && rest[i] != '\\') {
      const auto byte = static_cast<unsigned char>(rest[i]);
      if (byte < 0x20) return false;
      if (byte >= 0x80) utf8 = true;
      ++i;
    }
    if (i == rest.size()) return false;
    text.append(rest.data(), i);
    const char stop = rest[i];
    rest.remove_prefix(i + 1);
    if (stop == '"') break;
    if (rest.empty()) return false;
    const char escape = rest.front();
    rest.remove_prefix(1);
    switch (escape) {
      case '"': text += '"'; break;
      case '\\': text += '\\'; break;
      case '/': text += '/'; break;
      case 'b': text += '\b'; break;
      case 'f': text += '\f'; break;
      case 'n': text += '\n'; break;
      case 'r': text += '\r'; break;
      case 't': text += '\t'; break;
      case 'u': {
        unsigned codePoint = 0;
        if (!readHex4(rest, codePoint)) return false;
        if (codePoint >= 0xDC00 && codePoint <= 0xDFFF) return false;  // a lone low half
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
          unsigned low = 0;
          if (!readLiteral(rest, "\\u") || !readHex4(rest, low)) return false;
          if (low < 0xDC00 || low > 0xDFFF) return false;
          codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUtf8(text, codePoint);
        break;
      }
      default: return false;
    }
  }
  if (utf8 && !g_utf8_validate_len(text.data(), text.size(), nullptr)) return false;
  out = std::move(text);
  in = rest;
  return true;
}

}  // namespace vidaroradi::data::json_text
