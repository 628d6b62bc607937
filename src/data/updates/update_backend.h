#pragma once

// Where the update check learns about newer versions.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/async/task.h"
#include "data/updates/app_version.h"
#include "data/updates/update_manifest.h"

namespace vidaroradi::data {

class UpdateBackend {
 public:
  virtual ~UpdateBackend() = default;
  // The available update when one newer than current exists, else none. Fails on any
  // network, HTTP or format problem.
  virtual Task<std::optional<UpdateInfo>> check(AppVersion current) = 0;
};

// Fetches a text by HTTP GET (httpGet with the standard time-outs in the program).
using HttpGetFunction = std::function<Task<std::string>(std::string uri)>;

// Reads the manifest the update server publishes at "linux/latest.json".
class ManifestUpdateBackend : public UpdateBackend {
 public:
  ManifestUpdateBackend(std::string manifestAddress, HttpGetFunction httpGet);

  // The manifest address under a base address: a "/" is appended when missing, then
  // "linux/latest.json" is resolved against it.
  static std::string manifestAddressFor(std::string_view baseAddress);

  const std::string& manifestAddress() const { return manifestAddress_; }
  Task<std::optional<UpdateInfo>> check(AppVersion current) override;

 private:
  std::string manifestAddress_;
  HttpGetFunction httpGet_;
};

// The program's backend on the update server compiled in (VIDARORADI_UPDATE_BASE_URL), or
// null when the build has none: then the program never looks for updates.
std::shared_ptr<UpdateBackend> makeUpdateBackend(std::string_view baseAddress = VIDARORADI_UPDATE_BASE_URL);

}  // namespace vidaroradi::data
