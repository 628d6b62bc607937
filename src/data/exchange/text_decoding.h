#pragma once

// The text of a list file as UTF-8.

#include <optional>
#include <string>
#include <string_view>

namespace vidaroradi::data {

enum class Utf16Order { littleEndian, bigEndian };

// UTF-16 by its byte order mark (FF FE, FE FF), or without one when one byte of nearly every
// pair at the start is zero, always the same one; none otherwise.
std::optional<Utf16Order> utf16Order(std::string_view bytes);

// UTF-16 (as utf16Order finds it) converted, the mark removed; UTF-8 with or without a byte
// order mark as it is (the mark removed); anything else is read as Windows-1252, what
// spreadsheet programs on German systems save. Throws ImportError (unreadable) when neither
// fits.
std::string decodeListText(std::string_view bytes);

}  // namespace vidaroradi::data
