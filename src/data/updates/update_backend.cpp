/*
 * Builds the manifest address from a base address, and checks for updates by fetching and parsing
 * that manifest through an injected HTTP function. makeUpdateBackend supplies httpGet with its
 * default time-outs, or gives null for an empty base, so callers must handle a missing backend.
 */
#include "data/updates/update_backend.h"

#include <glib.h>

#include <stdexcept>

#include "data/updates/http_get.h"

namespace vidaroradi::data {

ManifestUpdateBackend::ManifestUpdateBackend(std::string manifestAddress, HttpGetFunction httpGet)
    : manifestAddress_(std::move(manifestAddress)), httpGet_(std::move(httpGet)) {}

std::string ManifestUpdateBackend::manifestAddressFor(std::string_view baseAddress) {
  std::string base(baseAddress);
  if (base.empty() || base.back() != '/') base += '/';
  GError* error = nullptr;
  gchar* resolved = g_uri_resolve_relative(base.c_str(), "linux/latest.json", G_URI_FLAGS_NONE, &error);
  if (!resolved) {
    std::string message = error ? error->message : "unknown error";
    g_clear_error(&error);
    throw std::invalid_argument("baseAddress: " + message);
  }
  std::string address(resolved);
  g_free(resolved);
  return address;
}

Task<std::optional<UpdateInfo>> ManifestUpdateBackend::check(AppVersion current) {
  // Copies: the backend may be released while the request runs.
  auto httpGet = httpGet_;
  auto address = manifestAddress_;
  auto text = co_await httpGet(address);
  auto info = parseManifest(text);
  // Only a strictly newer version counts, build included: installed 1.4.0+16 is offered 1.4.0+17,
  // but an equal version gives none. Fetch and parse errors propagate to the caller.
  if (info.version > current) co_return info;
  co_return std::nullopt;
}

std::shared_ptr<UpdateBackend> makeUpdateBackend(std::string_view baseAddress) {
  if (baseAddress.empty()) return nullptr;
  return std::make_shared<ManifestUpdateBackend>(
      ManifestUpdateBackend::manifestAddressFor(baseAddress),
      [](std::string uri) { return httpGet(std::move(uri)); });
}

}  // namespace vidaroradi::data
