#include "data/checkpoints/payload_compression.h"

#include <zlib.h>

#include <cstdint>
#include <stdexcept>

namespace vidaroradi::data {

namespace {

constexpr std::string_view kMark("\0VRZ", 4);
constexpr std::size_t kHeaderSize = kMark.size() + 4;

// Fast compression: a checkpoint is taken inside the teacher's first change of a class, and
// grade tables compress well at any level.
constexpr int kLevel = Z_BEST_SPEED;

// Deflate unpacks to at most 1032 times its size; a stated length beyond that is a lie, and
// taking it at its word would allocate it before a byte is unpacked.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

std::uint32_t statedLength(std::string_view bytes) {
  std::uint32_t length = 0;
  for (int i = 0; i < 4; ++i) {
    length |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[kMark.size() + i]))
              << (8 * i);
  }
  return length;
}

bool plausibleLength(std::uint32_t length, std::size_t streamBytes) {
  return length <= kMaxPayloadText &&
         length <= static_cast<std::uint64_t>(streamBytes) * kMaxDeflateRatio + 64;
}

}  // namespace

bool payloadWithinLimit(std::string_view bytes) {
  if (!bytes.starts_with(kMark)) return bytes.size() <= kMaxPayloadText;
  return bytes.size() >= kHeaderSize &&
         plausibleLength(statedLength(bytes), bytes.size() - kHeaderSize);
}

Bytes compressPayload(std::string_view text) {
  if (text.size() > kMaxPayloadText) throw std::length_error("Checkpoint payload too large");
  uLongf size = compressBound(static_cast<uLong>(text.size()));
  std::string out(kHeaderSize + size, '\0');
  out.replace(0, kMark.size(), kMark);
  const auto length = static_cast<std::uint32_t>(text.size());
  for (int i = 0; i < 4; ++i) out[kMark.size() + i] = static_cast<char>((length >> (8 * i)) & 0xff);
  int rc = compress2(reinterpret_cast<Bytef*>(out.data() + kHeaderSize), &size,
                     reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()),
                     kLevel);
  if (rc != Z_OK) throw std::runtime_error("Cannot compress the checkpoint payload");
  out.resize(kHeaderSize + size);
  return Bytes(std::move(out));
}

std::optional<std::string> decompressPayload(std::string_view bytes) {
  if (!bytes.starts_with(kMark)) return std::nullopt;
  if (bytes.size() < kHeaderSize) throw std::runtime_error("Checkpoint payload is cut short");
  const std::uint32_t length = statedLength(bytes);
  if (!plausibleLength(length, bytes.size() - kHeaderSize)) {
    throw std::runtime_error("Checkpoint payload too large");
  }
  std::string text(length, '\0');
  uLongf produced = length;
  uLong consumed = static_cast<uLong>(bytes.size() - kHeaderSize);
  // The output buffer is exactly the stated length: a stream that unpacks to more fails with
  // Z_BUF_ERROR instead of growing.
  int rc = uncompress2(reinterpret_cast<Bytef*>(text.data()), &produced,
                       reinterpret_cast<const Bytef*>(bytes.data() + kHeaderSize), &consumed);
  if (rc != Z_OK || produced != length || consumed != bytes.size() - kHeaderSize) {
    throw std::runtime_error("Checkpoint payload is damaged");
  }
  return text;
}

}  // namespace vidaroradi::data
