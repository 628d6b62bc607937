#pragma once

// Where the files installed with the program lie. The build tree has the shape of the
// installed tree, so the same rule finds them in both.

#include <filesystem>

namespace vidaroradi::data {

// The directory of the running executable (from /proc/self/exe).
std::filesystem::path executableDirectory();

// The assets directory for an executable in exeDir: "assets" beside it, or, when that does
// not exist, "../bundle/assets" (test, tool and benchmark programs sit in build/tests,
// build/tools and build/bench while the program sits in build/bundle). When neither exists
// the first is returned, so readers of missing files fail the ordinary way.
std::filesystem::path assetsDirectoryFor(const std::filesystem::path& exeDir);

// The assets directory of the running executable.
std::filesystem::path assetsDirectory();

}  // namespace vidaroradi::data
