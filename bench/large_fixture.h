#pragma once

// The demo data sets the benchmarks share: made once by the demo-data tool beside the
// benchmark programs (build/tools/demo-data) in build/bench/fixtures/<name>.

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace vidaroradi::bench {

// The data directory of the fixture `name`, made on first use with the tool's `arguments`.
inline std::filesystem::path fixtureDirectory(const std::string& name,
                                              const std::string& arguments) {
  namespace fs = std::filesystem;
  const fs::path own = fs::canonical("/proc/self/exe").parent_path();
  const fs::path directory = own / "fixtures" / name;
  if (fs::exists(directory / "vidaroradi.sqlite")) return directory;
  const fs::path tool = own.parent_path() / "tools" / "demo-data";
  const fs::path partial = own / "fixtures" / (name + ".partial");
  fs::remove_all(partial);
  const std::string command = "'" + tool.string() + "' '" + partial.string() + "' " + arguments;
  if (std::system(command.c_str()) != 0) throw std::runtime_error("demo-data failed");
  fs::create_directories(directory.parent_path());
  fs::rename(partial, directory);
  return directory;
}

// The demo data with the large class (40 students × 15 subjects).
inline std::filesystem::path largeFixtureDirectory() { return fixtureDirectory("large", "--large"); }

// One class of 250 students × 150 exams (10 subjects), "Jahrgang 11".
inline std::filesystem::path hugeClassFixtureDirectory() {
  return fixtureDirectory("demo+huge", "--huge-class");
}

}  // namespace vidaroradi::bench
