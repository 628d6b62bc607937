#pragma once

// The manifest of a backup file ("manifest.json"): what wrote it and when, and whether the
// database inside is encrypted.

#include <string>
#include <string_view>

#include "domain/date_time.h"

namespace vidaroradi::data {

struct BackupManifest {
  static constexpr std::string_view app = "vidaroradi";
  // The layout of the backup file that this program writes and reads.
  static constexpr int currentFormat = 1;

  int format = currentFormat;
  int schemaVersion = 0;  // of the database inside
  domain::DateTime createdAt{};
  bool encrypted = false;

  // Compact JSON, keys in this order: "app", "format", "schemaVersion", "createdAt" (UTC,
  // e.g. "2025-03-05T13:07:09.123Z", with microseconds when they are not zero),
  // "encrypted".
  std::string toJson() const;

  // Throws std::runtime_error (or the JSON parser's error) for text that is not valid UTF-8,
  // not a JSON object, not of this program, with a key missing or of the wrong type, or with
  // a format below 1.
  static BackupManifest parse(std::string_view text);

  bool operator==(const BackupManifest&) const = default;
};

// "2025-03-05T13:07:09.123Z", or "…09.123456Z" when the microseconds are not zero.
std::string formatUtcTimestamp(domain::DateTime time);
// An ISO 8601 date-time; one without an offset counts as local time. Throws
// std::invalid_argument when it does not parse.
domain::DateTime parseIsoTimestamp(const std::string& text);

}  // namespace vidaroradi::data
