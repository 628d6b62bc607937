#pragma once

// Named grading keys that the teacher keeps for reuse, not tied to a class; exactly one is
// the default that an exam gets when it switches to points. Preset changes are no class
// changes: they take no checkpoint and bypass the class writer.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/async/task.h"
#include "data/database/database.h"
#include "data/database/live_query.h"

namespace vidaroradi::data {

// The preset marked as default, or none; several defaults are an error.
std::optional<DistributionPreset> readDefaultPreset(const ReadContext& context);

class PresetRepository {
 public:
  explicit PresetRepository(AppDatabase& database);

  // All presets by name in German dictionary order (data/text_order.h).
  std::shared_ptr<LiveQuery<std::vector<DistributionPreset>>> watchAll() const;
  Task<std::optional<DistributionPreset>> defaultPreset() const;

  // The new preset becomes the default only when there is none.
  Task<std::int64_t> create(std::string name, Bounds bounds) const;
  // Sets name and bounds; whether it is the default stays.
  Task<void> update(std::int64_t id, std::string name, Bounds bounds) const;
  // Fails for the last preset. Deleting the default makes the remaining preset with the
  // smallest id the default.
  Task<void> remove(std::int64_t id) const;
  // An unknown id fails with NoSuchElementError and leaves the default as it was.
  Task<void> setDefault(std::int64_t id) const;

 private:
  AppDatabase& database_;
};

}  // namespace vidaroradi::data
