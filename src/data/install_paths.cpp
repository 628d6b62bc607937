/*
 * Finds where the program's files lie on disk. It takes the executable's directory from the
 * /proc/self/exe link, then picks the first existing assets directory near it, and puts the icons
 * directory beside that.
 */
#include "data/install_paths.h"

#include <stdexcept>
#include <system_error>

namespace vidaroradi::data {

std::filesystem::path executableDirectory() {
  std::error_code error;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) throw std::runtime_error("Cannot locate the running executable: " + error.message());
  return exe.parent_path();
}

std::filesystem::path assetsDirectoryFor(const std::filesystem::path& exeDir) {
  auto beside = exeDir / "assets";
  std::error_code error;
  if (std::filesystem::is_directory(beside, error)) return beside;
  // An error from is_directory reads as "not a directory", so the search just moves on to the next
  // candidate.
  for (const auto& candidate : {exeDir.parent_path() / "bundle" / "assets",
                                 exeDir.parent_path() / "share" / "vidaroradi"}) {
    if (std::filesystem::is_directory(candidate, error)) return candidate;
  }
  return beside;
}

std::filesystem::path assetsDirectory() { return assetsDirectoryFor(executableDirectory()); }

std::filesystem::path iconsDirectoryFor(const std::filesystem::path& assets) {
  return assets.parent_path() / "icons";
}

}  // namespace vidaroradi::data
