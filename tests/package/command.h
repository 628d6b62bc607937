#pragma once

// Runs a command of the packaging tool chain (cpack, dpkg-deb, the validators) and keeps
// what it printed, so that a failed check can show it.

#include <string>
#include <vector>

namespace vidaroradi::testing::package {

struct CommandResult {
  int exitStatus;
  std::string output;  // standard output followed by standard error

  bool succeeded() const { return exitStatus == 0; }
};

// Runs argv (searched on PATH) and waits for it. Extra environment entries ("NAME=value")
// are added to this process's environment.
CommandResult run(const std::vector<std::string>& argv,
                  const std::vector<std::string>& environment = {});

}  // namespace vidaroradi::testing::package
