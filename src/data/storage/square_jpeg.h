#pragma once

// Turns a chosen image into a student picture: upright, a centred square of at most
// 512 × 512 pixels, JPEG of quality 90. Blocking and CPU-heavy: run it on a background thread.

#include <stdexcept>
#include <string>
#include <string_view>

namespace vidaroradi::data {

// Bytes that are no image we decode ("Unsupported image").
class UnsupportedImageException : public std::runtime_error {
 public:
  UnsupportedImageException() : std::runtime_error("Unsupported image") {}
};

inline constexpr int kMaxPictureSide = 512;

// PNG, JPEG or GIF bytes (recognised by their content) → JPEG bytes. The EXIF orientation is
// applied, the centred square of side min(width, height, 512) is cut out and scaled with
// averaging (nearest neighbour for palette images, whose hard edges averaging would blur),
// transparent parts are laid on white. Throws UnsupportedImageException for anything else.
// The same input always gives the same bytes.
std::string squareJpeg(std::string_view bytes);

}  // namespace vidaroradi::data
