#pragma once

// The large demo data set the benchmarks share: made once by the demo-data tool beside the
// benchmark programs (build/tools/demo-data) in build/bench/fixtures/large.

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace vidaroradi::bench {

// The data directory of the fixture, made on first use.
inline std::filesystem::path largeFixtureDirectory() {
  namespace fs = std::filesystem;
  const fs::path own = fs::canonical("/proc/self/exe").parent_path();
  const fs::path directory = own / "fixtures" / "large";
  if (fs::exists(directory / "vidaroradi.sqlite")) return directory;
  const fs::path tool = own.parent_path() / "tools" / "demo-data";
  const fs::path partial = own / "fixtures" / "large.partial";
  fs::remove_all(partial);
  const std::string command = "'" + tool.string() + "' '" + partial.string() + "' --large";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("demo-data failed");
  fs::create_directories(directory.parent_path());
  fs::rename(partial, directory);
  return directory;
}

}  // namespace vidaroradi::bench
