/*
 * Checks how AppPaths picks its root directory from HOME and XDG_DATA_HOME, which file and folder
 * names it derives under that root, and how the folder for replaced data is named from a
 * timestamp. ScopedEnv changes one environment variable per case and restores it when the scope
 * ends, so no case leaks its settings into another case or a later test.
 */
#include "data/storage/app_paths.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace vidaroradi::data {
namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
 public:
  // Saves the earlier value before changing it. A null value unsets the variable, which is how the
  // loop below covers an unset XDG_DATA_HOME.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(AppPaths, RootFollowsXdgDataHomeOrFallsBackToLocalShare) {
  ScopedEnv home("HOME", "/home/lehrerin");
  {
    ScopedEnv data("XDG_DATA_HOME", "/data/xdg");
    auto paths = AppPaths::fromEnvironment();
    EXPECT_EQ(paths.root, "/data/xdg/de.vidaroradi.Vidaroradi");
    EXPECT_EQ(paths.databaseFile(), "/data/xdg/de.vidaroradi.Vidaroradi/vidaroradi.sqlite");
    EXPECT_EQ(paths.pictures(), "/data/xdg/de.vidaroradi.Vidaroradi/pictures");
  }
  // A null, empty or relative XDG_DATA_HOME is unusable, so each falls back to HOME/.local/share.
  // The null case goes through ScopedEnv's unset branch.
  for (const char* unusable : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
    ScopedEnv data("XDG_DATA_HOME", unusable);
    EXPECT_EQ(AppPaths::fromEnvironment().root,
              "/home/lehrerin/.local/share/de.vidaroradi.Vidaroradi")
        << (unusable ? unusable : "(unset)");
  }
}

TEST(AppPaths, ReplacedDirIsNamedAfterTheLocalTimeWithoutColonsOrFraction) {
  GDateTime* local = g_date_time_new_local(2024, 5, 1, 12, 30, 5.123);
  // DateTime holds microseconds since the epoch: whole seconds times one million plus the 123000
  // from 5.123. The expected name must drop that fraction.
  domain::DateTime time{g_date_time_to_unix(local) * 1'000'000 +
                        g_date_time_get_microsecond(local)};
  g_date_time_unref(local);
  AppPaths paths{"/data/app"};
  EXPECT_EQ(paths.replacedDir(time), "/data/app/replaced/2024-05-01T12-30-05");
}

}  // namespace
}  // namespace vidaroradi::data
