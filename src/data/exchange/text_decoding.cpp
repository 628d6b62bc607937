/*
 * Produces UTF-8 text from the raw bytes of a list file. decodeListText tries UTF-16 first, found
 * by a byte order mark or by the zero-byte pattern that utf16Order counts. It then tries UTF-8
 * with or without a mark, and finally Windows-1252. Both conversions go through GLib's g_convert
 * in `converted`, which turns a failure into an ImportError.
 */
#include "data/exchange/text_decoding.h"

#include <glib.h>

#include <algorithm>
#include <memory>

#include "data/exchange/import_error.h"

namespace vidaroradi::data {

namespace {

std::string converted(std::string_view bytes, const char* from) {
  gsize written = 0;
  GError* error = nullptr;
  // g_convert allocates the result, so it is owned here and released with g_free on every path.
  std::unique_ptr<gchar, decltype(&g_free)> text(
      g_convert(bytes.data(), static_cast<gssize>(bytes.size()), "UTF-8", from, nullptr,
                &written, &error),
      &g_free);
  if (!text) {
    // The GError is released before throwing; the message names only the source encoding.
    g_clear_error(&error);
    throw ImportError(ImportProblem::unreadable,
                      std::string("The text is not valid ") + from);
  }
  // Uses the reported length rather than searching for a terminator, so the whole converted text
  // is kept.
  return std::string(text.get(), written);
}

}  // namespace

std::optional<Utf16Order> utf16Order(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE")) return Utf16Order::littleEndian;
  if (bytes.starts_with("\xFE\xFF")) return Utf16Order::bigEndian;
  // Without a mark: a list is mostly Latin letters, digits and separators, so one byte of
  // nearly every pair is zero, always the same one, and the other never is.
  const std::size_t pairs = std::min<std::size_t>(bytes.size(), 4096) / 2;
  // An odd byte count cannot be UTF-16, and fewer than two bytes give no pair. Only the first 4096
  // bytes are sampled.
  if (pairs == 0 || bytes.size() % 2 != 0) return std::nullopt;
  std::size_t zeroFirst = 0, zeroSecond = 0;
  for (std::size_t i = 0; i < pairs; ++i) {
    zeroFirst += bytes[2 * i] == '\0';
    zeroSecond += bytes[2 * i + 1] == '\0';
  }
  // Example: "Name\r\n" in UTF-16LE is 6 pairs with every second byte zero. zeroSecond is 6 and
  // zeroFirst is 0; 60 >= 42, so it is little-endian. A single zero in the other position rules
  // that order out.
  if (zeroSecond * 10 >= pairs * 7 && zeroFirst == 0) return Utf16Order::littleEndian;
  if (zeroFirst * 10 >= pairs * 7 && zeroSecond == 0) return Utf16Order::bigEndian;
  return std::nullopt;
}

std::string decodeListText(std::string_view bytes) {
  if (const auto order = utf16Order(bytes)) {
    // Checked again because utf16Order also reports an order for text without a mark, and only a
    // real mark may be stripped.
    const bool marked = bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
    if (marked) bytes.remove_prefix(2);
    return converted(bytes, *order == Utf16Order::littleEndian ? "UTF-16LE" : "UTF-16BE");
  }
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (bytes.substr(0, kBom.size()) == kBom) bytes.remove_prefix(kBom.size());
  // Plain ASCII is valid UTF-8, so it is returned unchanged and never reaches the Windows-1252
  // fallback.
  if (g_utf8_validate(bytes.data(), static_cast<gssize>(bytes.size()), nullptr)) {
    return std::string(bytes);
  }
  return converted(bytes, "WINDOWS-1252");
}

}  // namespace vidaroradi::data
