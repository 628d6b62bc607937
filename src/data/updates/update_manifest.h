#pragma once

// The small JSON document the update server publishes for Linux:
// {"version": "1.4.0+17", "url": "https://…"}; other members are ignored.

#include <stdexcept>
#include <string>
#include <string_view>

#include "data/updates/app_version.h"

namespace vidaroradi::data {

// An available update: its version and the https address to download it from.
struct UpdateInfo {
  AppVersion version;
  std::string url;

  friend bool operator==(const UpdateInfo&, const UpdateInfo&) = default;
};

// The manifest is not what we expect. what() is "Invalid update manifest"; the offending
// text travels along for whoever needs to look at it.
class InvalidManifestError : public std::runtime_error {
 public:
  explicit InvalidManifestError(std::string text)
      : std::runtime_error("Invalid update manifest"), text_(std::move(text)) {}
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// Reads a manifest: valid UTF-8 JSON object with string members "version" (a version
// AppVersion::tryParse accepts) and "url" (an absolute https address with a host). Anything
// else throws InvalidManifestError, so an http download address is never offered.
UpdateInfo parseManifest(std::string_view text);

}  // namespace vidaroradi::data
