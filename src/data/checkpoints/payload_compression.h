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
#include "domain/class_limits.h"

namespace vidaroradi::data {

// The largest text a payload may unpack to: the snapshot of the largest class the program
// can make (class_limits.h; a class of 250 students with 150 exams is about 4 MB).
inline constexpr std::size_t kMaxPayloadText = domain::ClassLimits::maxSnapshotText;

Bytes compressPayload(std::string_view text);

// Whether the stored payload is no larger than kMaxPayloadText unpacked: a plain text by its
// length, a compressed one by the length it states (which must also be one its stream can
// unpack to). Reads only the header.
bool payloadWithinLimit(std::string_view bytes);

// The text of a compressed payload, or none when the bytes are not one (an older, plain text
// payload). Throws std::runtime_error for a damaged or oversized one.
std::optional<std::string> decompressPayload(std::string_view bytes);

}  // namespace vidaroradi::data
