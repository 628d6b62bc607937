/*
 * Validates the update server's manifest and turns it into an UpdateInfo, accepting only an
 * absolute https download address with a host.
 */
#include "data/updates/update_manifest.h"

#include <glib.h>

#include <memory>

#include <nlohmann/json.hpp>

namespace vidaroradi::data {

namespace {

bool isHttpsAddress(const std::string& url) {
  // GUri lets blanks and control characters through; no address handed to a browser has them.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  // g_uri_parse gives null for text that is not an absolute URI. The unique_ptr releases a parsed
  // GUri on every return.
  std::unique_ptr<GUri, decltype(&g_uri_unref)> uri(
      g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr), &g_uri_unref);
  if (!uri) return false;
  const char* scheme = g_uri_get_scheme(uri.get());
  const char* host = g_uri_get_host(uri.get());
  return scheme && g_ascii_strcasecmp(scheme, "https") == 0 && host && *host;
}

}  // namespace

UpdateInfo parseManifest(std::string_view text) {
  auto invalid = [&] { return InvalidManifestError(std::string(text)); };
  // The UTF-8 check runs before JSON parsing, and every failure throws with the whole text
  // attached.
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) throw invalid();
  auto json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object()) throw invalid();  // also what a parse error gives (discarded)
  auto version = json.find("version");
  auto url = json.find("url");
  if (version == json.end() || !version->is_string() || url == json.end() || !url->is_string())
    throw invalid();
  // A version without a build, such as "1.4.0", is accepted with build 0.
  auto parsed = AppVersion::tryParse(version->get<std::string>());
  auto address = url->get<std::string>();
  if (!parsed || !isHttpsAddress(address)) throw invalid();
  return UpdateInfo{*parsed, address};
}

}  // namespace vidaroradi::data
