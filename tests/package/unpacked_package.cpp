/*
 * Builds the package once per test program with cpack, checks that the expected .deb exists,
 * unpacks it with dpkg-deb and reads its Depends field. Any tool failure throws with that tool's
 * output, and get keeps the scratch directory and the result in function statics.
 */
#include "package/unpacked_package.h"

#include <memory>
#include <stdexcept>

#include "package/command.h"
#include "support/temp_dir.h"

namespace vidaroradi::testing::package {
namespace {

namespace fs = std::filesystem;

std::string checked(const CommandResult& result, const std::string& what) {
  if (!result.succeeded()) throw std::runtime_error(what + " failed:\n" + result.output);
  return result.output;
}

// Strips every trailing newline, so "a, b\n\n" becomes "a, b".
std::string withoutTrailingNewline(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

UnpackedPackage build(const fs::path& scratch) {
  UnpackedPackage package;
  const auto out = scratch / "out";
  checked(run({VIDARORADI_CPACK, "--config", VIDARORADI_BINARY_DIR "/CPackConfig.cmake", "-B",
               out.string()}),
          "cpack");
  package.deb = out / ("vidaroradi_" VIDARORADI_VERSION "_amd64.deb");
  if (!fs::is_regular_file(package.deb)) {
    throw std::runtime_error("cpack made no " + package.deb.string());
  }
  package.root = scratch / "root";
  checked(run({"dpkg-deb", "-x", package.deb.string(), package.root.string()}), "dpkg-deb -x");
  package.depends = withoutTrailingNewline(
      checked(run({"dpkg-deb", "-f", package.deb.string(), "Depends"}), "dpkg-deb -f"));
  // What installing the dependency fonts-noto-core puts into a root: the package's font links
  // point there.
  fs::create_directories(package.root / "usr" / "share");
  fs::create_directory_symlink("/usr/share/fonts", package.root / "usr" / "share" / "fonts");
  return package;
}

}  // namespace

const UnpackedPackage& UnpackedPackage::get() {
  // Constructed before package, so at exit it is destroyed after package, and the scratch
  // directory outlives the paths that point into it.
  static const auto scratch = std::make_unique<TempDir>();
  static const UnpackedPackage package = build(scratch->path());
  return package;
}

}  // namespace vidaroradi::testing::package
