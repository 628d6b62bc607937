#pragma once

// How a checkpoint's snapshot text is stored: compressed with zlib behind a mark that no text
// payload starts with, so the payloads of older checkpoints (plain JSON text) read as before.
//
// Layout: the 4 bytes "\0VRZ", the length of the text as 4 bytes little-endian, then the
// zlib stream (with its Adler-32 checksum) of the text.

#include <optional>
#include <string>
#include <string_view>

#include "data/database/sqlite.h"

namespace vidaroradi::data {

// The largest text a payload may unpack to: far above any class (a class of 250 students
// with 150 exams is about 4 MB), far below what would exhaust memory.
inline constexpr std::size_t kMaxPayloadText = 256u << 20;

Bytes compressPayload(std::string_view text);

// The text of a compressed payload, or none when the bytes are not one (an older, plain text
// payload). Throws std::runtime_error for a damaged or oversized one.
std::optional<std::string> decompressPayload(std::string_view bytes);

}  // namespace vidaroradi::data
