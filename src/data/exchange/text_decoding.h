#pragma once

// The text of a list file as UTF-8.

#include <string>
#include <string_view>

namespace vidaroradi::data {

// UTF-8 with or without a byte order mark as it is (the mark removed); anything that is not
// valid UTF-8 is read as Windows-1252, what spreadsheet programs on German systems save.
// Throws ImportError (unreadable) when neither fits.
std::string decodeListText(std::string_view bytes);

}  // namespace vidaroradi::data
