#pragma once

// Where the files installed with the program lie: in the build tree's bundle beside the
// program, and in an installed tree (<prefix>/bin with <prefix>/share/vidaroradi).

#include <filesystem>

namespace vidaroradi::data {

// The directory of the running executable (from /proc/self/exe).
std::filesystem::path executableDirectory();

// The assets directory for an executable in exeDir, the first that exists of: "assets"
// beside it (the build bundle), "../bundle/assets" (test, tool and benchmark programs sit in
// build/tests, build/tools and build/bench while the program sits in build/bundle) and
// "../share/vidaroradi" (the installed program in <prefix>/bin). When none exists the first
// is returned, so readers of missing files fail the ordinary way.
std::filesystem::path assetsDirectoryFor(const std::filesystem::path& exeDir);

// The assets directory of the running executable.
std::filesystem::path assetsDirectory();

// The icon theme directory that comes with the assets: "icons" beside the assets directory
// (build/bundle/icons in the build tree, <prefix>/share/icons when installed).
std::filesystem::path iconsDirectoryFor(const std::filesystem::path& assets);

}  // namespace vidaroradi::data
