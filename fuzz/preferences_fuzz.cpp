// The preferences loader on arbitrary file contents: never crashes, and a file that does not
// give a value is moved aside (so the directory holds no preferences.json afterwards unless
// it was accepted).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/storage/preferences.h"

namespace {

std::filesystem::path scratch() {
  static const std::filesystem::path dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "prefs-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return std::filesystem::path(pattern);
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto dir = scratch();
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::filesystem::remove(entry.path());
  }
  {
    std::ofstream out(dir / "preferences.json", std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  auto preferences = vidaroradi::data::Preferences::load(dir);
  (void)preferences->getDouble("sidebar.width");
  (void)preferences->getInt("display.averageDecimals");
  (void)preferences->getBool("updates.autoCheck");
  return 0;
}
