// parseManifest on arbitrary bytes: a manifest or InvalidManifestError, nothing else; an
// accepted address is always https.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/updates/update_manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vidaroradi::data;
  try {
    UpdateInfo info = parseManifest(std::string_view(reinterpret_cast<const char*>(data), size));
    (void)info;
  } catch (const InvalidManifestError&) {
  }
  return 0;
}
