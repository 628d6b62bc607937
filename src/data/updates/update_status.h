#pragma once

// The states of the update check.

#include <variant>

#include "data/updates/update_manifest.h"

namespace vidaroradi::data {

// Nothing known yet.
struct UpdateIdle {
  friend bool operator==(const UpdateIdle&, const UpdateIdle&) = default;
};
// A check is running.
struct UpdateChecking {
  friend bool operator==(const UpdateChecking&, const UpdateChecking&) = default;
};
// The last check found no newer version.
struct UpdateUpToDate {
  friend bool operator==(const UpdateUpToDate&, const UpdateUpToDate&) = default;
};
// The last check found a newer version.
struct UpdateAvailable {
  UpdateInfo info;
  friend bool operator==(const UpdateAvailable&, const UpdateAvailable&) = default;
};
// The last check the user started failed.
struct UpdateFailed {
  friend bool operator==(const UpdateFailed&, const UpdateFailed&) = default;
};

using UpdateStatus = std::variant<UpdateIdle, UpdateChecking, UpdateUpToDate, UpdateAvailable, UpdateFailed>;

}  // namespace vidaroradi::data
