/*
 * Converts a BackupManifest to and from compact JSON, with createdAt held as UTC ISO 8601 text
 * through GLib date-times. parse checks the whole text for UTF-8, then for a JSON object naming
 * this program. It then reads each key through required and requiredInt, which throw on a missing
 * or mistyped value and clamp integers into int range.
 */
#include "data/backup/backup_manifest.h"

#include <glib.h>

#include <charconv>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace vidaroradi::data {

namespace {

using Json = nlohmann::ordered_json;

// Frees each GDateTime on every exit path, including throws.
struct DateTimeUnref {
  void operator()(GDateTime* time) const { g_date_time_unref(time); }
};
using GDateTimePtr = std::unique_ptr<GDateTime, DateTimeUnref>;

// The digits of value, zero-padded to width.
std::string padded(std::int64_t value, int width) {
  char digits[24];
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  std::string text(digits, end);
  // For example, padded(7, 3) gives "007".
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), '0');
  return text;
}

const Json& required(const Json& object, const char* key) {
  auto found = object.find(key);
  if (found == object.end()) throw std::runtime_error(std::string("Manifest lacks ") + key);
  return *found;
}

int requiredInt(const Json& object, const char* key) {
  const Json& value = required(object, key);
  if (!value.is_number_integer()) throw std::runtime_error(std::string(key) + " is no integer");
  // The JSON library keeps non-negative integers as unsigned, so those only need capping from
  // above. For example, 5000000000 becomes INT32_MAX.
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    // A huge version is still a newer one.
    return number > static_cast<std::uint64_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(number);
  }
  const auto number = value.get<std::int64_t>();
  // A clamped negative format still fails parse's check that the format is at least 1.
  if (number < INT32_MIN) return INT32_MIN;
  if (number > INT32_MAX) return INT32_MAX;
  return static_cast<int>(number);
}

}  // namespace

std::string formatUtcTimestamp(domain::DateTime time) {
  const std::int64_t seconds = time.seconds();
  // This is the part below whole seconds. For 123000 it is written as "123", and for 123456 as
  // "123456".
  const std::int64_t micros = time.microseconds - seconds * 1'000'000;
  // GLib returns null for a time it cannot represent.
  GDateTimePtr utc(g_date_time_new_from_unix_utc(seconds));
  if (!utc) throw std::invalid_argument("Time out of range");
  // The text is allocated by GLib and released with g_free.
  std::unique_ptr<gchar, decltype(&g_free)> whole(
      g_date_time_format(utc.get(), "%Y-%m-%dT%H:%M:%S"), g_free);
  std::string text = whole.get();
  text += '.';
  text += micros % 1000 == 0 ? padded(micros / 1000, 3) : padded(micros, 6);
  text += 'Z';
  return text;
}

domain::DateTime parseIsoTimestamp(const std::string& text) {
  // The local zone applies only to text without an offset; an explicit offset or "Z" wins.
  std::unique_ptr<GTimeZone, decltype(&g_time_zone_unref)> local(g_time_zone_new_local(),
                                                                 g_time_zone_unref);
  GDateTimePtr parsed(g_date_time_new_from_iso8601(text.c_str(), local.get()));
  if (!parsed) throw std::invalid_argument("Not an ISO 8601 date-time: " + text);
  return domain::DateTime{g_date_time_to_unix(parsed.get()) * 1'000'000 +
                          g_date_time_get_microsecond(parsed.get())};
}

std::string BackupManifest::toJson() const {
  // ordered_json keeps insertion order, which fixes the key order of the output.
  Json json;
  json["app"] = app;
  json["format"] = format;
  json["schemaVersion"] = schemaVersion;
  json["createdAt"] = formatUtcTimestamp(createdAt);
  json["encrypted"] = encrypted;
  return json.dump();
}

BackupManifest BackupManifest::parse(std::string_view text) {
  // Validates exactly text.size() bytes, so an embedded NUL also fails the check.
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
    throw std::runtime_error("Manifest is not UTF-8");
  }
  // Malformed JSON throws the parser's own exception, which is passed on.
  const Json json = Json::parse(text);
  if (!json.is_object()) throw std::runtime_error("Manifest is not an object");
  const Json& appValue = required(json, "app");
  if (!appValue.is_string() || appValue.get<std::string>() != app) {
    throw std::runtime_error("Not a backup of this program");
  }
  BackupManifest manifest;
  manifest.format = requiredInt(json, "format");
  // Formats count from 1; anything below was never written by this program.
  if (manifest.format < 1) throw std::runtime_error("Unknown manifest format");
  manifest.schemaVersion = requiredInt(json, "schemaVersion");
  const Json& createdAt = required(json, "createdAt");
  if (!createdAt.is_string()) throw std::runtime_error("createdAt is no text");
  // A bad createdAt throws std::invalid_argument, not runtime_error; readBackupFile's catch-all
  // still reports it as "invalid".
  manifest.createdAt = parseIsoTimestamp(createdAt.get<std::string>());
  const Json& encrypted = required(json, "encrypted");
  if (!encrypted.is_boolean()) throw std::runtime_error("encrypted is no boolean");
  manifest.encrypted = encrypted.get<bool>();
  return manifest;
}

}  // namespace vidaroradi::data
