// demo-data <data-dir> [--large]: fills a data directory with demo data for trying the
// program out, for screenshots and for the benchmarks.

#include <exception>
#include <iostream>
#include <string>
#include <string_view>

#include "demo_data.h"

int main(int argc, char** argv) {
  std::string directory;
  vidaroradi::tools::DemoOptions options;
  bool usage = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    if (argument == "--large") {
      options.large = true;
    } else if (!argument.empty() && argument.front() != '-' && directory.empty()) {
      directory = argument;
    } else {
      usage = true;
    }
  }
  if (usage || directory.empty()) {
    std::cerr << "Usage: demo-data <data-dir> [--large]\n";
    return 2;
  }
  try {
    vidaroradi::tools::fillDemoData(directory, options);
  } catch (const std::exception& error) {
    std::cerr << "demo-data: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
