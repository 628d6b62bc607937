// demo-data <data-dir> [--large] [--teacher-years N] [--huge-class]: fills a data directory
// with demo data for trying the program out, for screenshots and for the benchmarks.

#include <charconv>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>

#include "demo_data.h"

// Parses the command line into a data directory and DemoOptions, then hands both to fillDemoData.
// The first argument not starting with '-' becomes the directory. Any of these sets usage: a
// second such argument, an empty or unknown argument, --teacher-years as the last argument, or a
// count that is not a whole number from 1 to 20 (so "5x", "0" and "21" all fail). Usage errors
// exit with 2 before anything is written, an exception from fillDemoData exits with 1, and success
// exits with 0.
int main(int argc, char** argv) {
  std::string directory;
  vidaroradi::tools::DemoOptions options;
  bool usage = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    if (argument == "--large") {
      options.large = true;
    } else if (argument == "--huge-class") {
      options.hugeClass = true;
    } else if (argument == "--teacher-years" && i + 1 < argc) {
      std::string_view count = argv[++i];
      int years = 0;
      auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), years);
      if (error != std::errc() || end != count.data() + count.size() || years < 1 || years > 20) {
        usage = true;
      }
      options.teacherYears = years;
    } else if (!argument.empty() && argument.front() != '-' && directory.empty()) {
      directory = argument;
    } else {
      usage = true;
    }
  }
  if (usage || directory.empty()) {
    std::cerr << "Usage: demo-data <data-dir> [--large] [--teacher-years N (1-20)] [--huge-class]\n";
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
