/*
 * Keeps the distribution presets with plain reads and writes of the database, holding to the rule
 * of a single default in every change. readDefaultPreset is the shared lookup: create asks it
 * whether a default exists, and defaultPreset returns it. remove and setDefault both end in
 * makeDefault, which clears every flag and then sets one inside the same write, so the flag moves
 * within one transaction. watchAll reruns its query when the presets table changes and sorts the
 * result by name in memory.
 */
#include "data/repositories/preset_repository.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "data/repositories/repository_support.h"
#include "data/repositories/row_checks.h"
#include "data/text_order.h"

namespace vidaroradi::data {

namespace {

// An unknown id fails, and the transaction's rollback keeps the old default: clearing every
// flag first and then finding no row to set would leave none.
void makeDefault(WriteContext& context, std::int64_t id) {
  // Clears the flag on every row, including the one about to be set, so no earlier default can
  // survive next to the new one.
  context.execute(tables::distributionPresets, ChangeKind::update,
                  "UPDATE \"distribution_presets\" SET \"is_default\" = 0");
  updateExisting(context, id, DistributionPresetPatch{.isDefault = true});
}

}  // namespace

std::optional<DistributionPreset> readDefaultPreset(const ReadContext& context) {
  auto defaults = context.select<DistributionPreset>("WHERE \"is_default\" = 1");
  // Two flagged rows break the rule of one default, so this fails instead of picking one of them.
  if (defaults.size() > 1) throw std::runtime_error("More than one default preset");
  if (defaults.empty()) return std::nullopt;
  return defaults.front();
}

PresetRepository::PresetRepository(AppDatabase& database) : database_(database) {}

std::shared_ptr<LiveQuery<std::vector<DistributionPreset>>> PresetRepository::watchAll() const {
  return watch(
      database_.shared_from_this(), {std::string(tables::distributionPresets)},
      [](ReadContext& context) {
        // ORDER BY id gives a fixed starting order before the in-memory sort by German order key.
        auto presets = context.select<DistributionPreset>("ORDER BY \"id\"");
        sortInGermanOrder(presets,
                          [](const DistributionPreset& p) { return GermanOrderKey(p.name); });
        return presets;
      });
}

Task<std::optional<DistributionPreset>> PresetRepository::defaultPreset() const {
  return database_.read([](ReadContext& context) { return readDefaultPreset(context); });
}

Task<std::int64_t> PresetRepository::create(std::string name, Bounds bounds) const {
  return database_.write(
      [name = std::move(name), bounds = std::move(bounds)](WriteContext& context) {
        // Read inside the same write as the insert, so the check and the insert happen in one
        // transaction; the first preset ever created becomes the default, later ones do not.
        bool first = !readDefaultPreset(context).has_value();
        return context.insert(
            DistributionPresetPatch{.name = name, .bounds = bounds, .isDefault = first});
      });
}

Task<void> PresetRepository::update(std::int64_t id, std::string name, Bounds bounds) const {
  return database_.write(
      [id, name = std::move(name), bounds = std::move(bounds)](WriteContext& context) {
        updateExisting(context, id, DistributionPresetPatch{.name = name, .bounds = bounds});
      });
}

Task<void> PresetRepository::remove(std::int64_t id) const {
  return database_.write([id](WriteContext& context) {
    // Table order without ORDER BY: a plain scan, so the smallest remaining id comes first.
    auto presets = context.select<DistributionPreset>();
    // With one preset or none left, nothing is deleted, so at least one preset stays after every
    // remove.
    if (presets.size() < 2) throw std::runtime_error("The last preset cannot be deleted");
    auto deleted = std::find_if(presets.begin(), presets.end(),
                                [id](const DistributionPreset& p) { return p.id == id; });
    if (deleted == presets.end()) throw NoSuchElementError::row(tables::distributionPresets, id);
    // The row is deleted before makeDefault runs; deleted still points into the copy read earlier,
    // so its isDefault is the value from before the deletion.
    context.removeById<DistributionPreset>(id);
    if (deleted->isDefault) {
      // Any preset other than the deleted one; since at least two were read, next is never end.
      auto next = std::find_if(presets.begin(), presets.end(),
                               [id](const DistributionPreset& p) { return p.id != id; });
      makeDefault(context, next->id);
    }
  });
}

Task<void> PresetRepository::setDefault(std::int64_t id) const {
  // The same makeDefault as in remove, so an unknown id fails in updateExisting after the flags
  // were cleared, and the write's rollback undoes the clearing.
  return database_.write([id](WriteContext& context) { makeDefault(context, id); });
}

}  // namespace vidaroradi::data
