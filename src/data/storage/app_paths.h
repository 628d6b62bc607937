#pragma once

// Where the program keeps its data: one directory per user, named after the application id.

#include <filesystem>
#include <string_view>

#include "data/async/task.h"
#include "domain/date_time.h"

namespace vidaroradi::data {

struct AppPaths {
  // Names the data directory; it never changes, since that is where users' data live.
  static constexpr std::string_view applicationId = "de.vidaroradi.Vidaroradi";

  // $XDG_DATA_HOME (when set to an absolute path) or ~/.local/share, then the application id.
  std::filesystem::path root;

  std::filesystem::path databaseFile() const { return root / "vidaroradi.sqlite"; }
  std::filesystem::path pictures() const { return root / "pictures"; }
  // "replaced/<local time>", the time as 2024-05-01T12-30-05 (seconds, no fraction).
  std::filesystem::path replacedDir(domain::DateTime time) const;

  // From the environment, at once. Creates nothing.
  static AppPaths fromEnvironment();
  // The same, as the asynchronous service value.
  static Task<AppPaths> resolve();
};

}  // namespace vidaroradi::data
