/*
 * Tests the preset repository against a real database file set up by RepositoryTest. Each test
 * builds a PresetRepository on the fixture's database and blocks on its tasks with waitFor.
 * Results are checked through the repository's own default lookup and live list, or through direct
 * reads and SQL counts that bypass it. Most tests check one rule: the table holds a single default
 * preset. Creating, updating, setting the default and removing presets must all keep that rule,
 * and a database with two defaults must make defaultPreset fail instead of picking one.
 */
#include "data/repositories/preset_repository.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/repositories/repository_fixture.h"

namespace vidaroradi::data::testing {
namespace {

// Bounds given to every preset the tests create. They differ from the seeded Standard bounds, so
// comparisons show whether an update was stored.
const Bounds kStrict{0.95, 0.85, 0.75, 0.6, 0.4};

class PresetRepositoryTest : public RepositoryTest {
 protected:
  // The repository is built only after the base SetUp has opened db. TearDown resets it before the
  // base class closes and releases that database.
  void SetUp() override {
    RepositoryTest::SetUp();
    presets = std::make_unique<PresetRepository>(*db);
  }
  void TearDown() override {
    presets.reset();
    RepositoryTest::TearDown();
  }

  // Creates a preset with kStrict and returns its new id once the write has finished.
  std::int64_t create(const std::string& name) { return waitFor(presets->create(name, kStrict)); }
  // Returns nullopt when no preset is marked default, so tests can check that state as well as a
  // specific id.
  std::optional<std::int64_t> defaultId() {
    auto preset = waitFor(presets->defaultPreset());
    return preset ? std::optional(preset->id) : std::nullopt;
  }
  // Reads the first loaded value of a fresh live query, so the returned order is the repository's
  // own sort order.
  std::vector<std::string> names() {
    std::vector<std::string> result;
    for (const auto& p : loaded(presets->watchAll())) result.push_back(p.name);
    return result;
  }

  std::unique_ptr<PresetRepository> presets;
};

// A new database is seeded with exactly one preset, already the default, with fixed bounds.
TEST_F(PresetRepositoryTest, FreshDatabaseHasTheStandardPresetAsDefault) {
  auto list = loaded(presets->watchAll());
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, "Standard");
  EXPECT_EQ(list[0].bounds, (Bounds{0.92, 0.81, 0.67, 0.5, 0.3}));
  EXPECT_TRUE(list[0].isDefault);
  EXPECT_EQ(defaultId(), list[0].id);
}

// Renaming Standard to "b" puts a lowercase and an uppercase name side by side. The expected order
// ignores case first ("a" before "B") and then puts "B" before "b". It also sorts "Über" after
// "Oberstufe", as the U it is compared as.
TEST_F(PresetRepositoryTest, ListsByNameInGermanOrderAndFollowsChanges) {
  std::int64_t standard = *defaultId();
  waitFor(presets->update(standard, "b", kStrict));
  create("B");
  create("a");
  create("Über");
  create("Oberstufe");
  EXPECT_EQ(names(), (std::vector<std::string>{"a", "B", "b", "Oberstufe", "Über"}));

  // The query is loaded before Emissions subscribes, so next() waits for the change caused by
  // creating "A", which sorts to the front.
  auto query = presets->watchAll();
  loaded(query);
  Emissions emissions(query);
  create("A");
  EXPECT_EQ(emissions.next().front().name, "A");
}

TEST_F(PresetRepositoryTest, CreateBecomesDefaultOnlyWithoutOne) {
  std::int64_t standard = *defaultId();
  std::int64_t strict = create("Streng");
  EXPECT_EQ(defaultId(), standard);

  // The condition "1 = 1" matches every row, so this clears the default flag everywhere. The next
  // create then finds no default and takes the flag itself.
  directWrite(
      [](WriteContext& c) { c.update(DistributionPresetPatch{.isDefault = false}, "1 = 1"); });
  EXPECT_FALSE(defaultId());
  std::int64_t mild = create("Mild");
  EXPECT_EQ(defaultId(), mild);
  EXPECT_NE(mild, strict);
}

TEST_F(PresetRepositoryTest, UpdateAndSetDefaultKeepExactlyOneDefault) {
  std::int64_t standard = *defaultId();
  std::int64_t strict = create("Streng");
  waitFor(presets->update(standard, "Normal", Bounds{0.9, 0.8, 0.7, 0.6, 0.5}));
  // Reads the row directly, so the check does not depend on the repository's own read path.
  auto row = *read([standard](ReadContext& c) { return c.findById<DistributionPreset>(standard); });
  EXPECT_EQ(row.name, "Normal");
  EXPECT_EQ(row.bounds, (Bounds{0.9, 0.8, 0.7, 0.6, 0.5}));
  // An update keeps the default flag; it changes only the name and the bounds.
  EXPECT_TRUE(row.isDefault);

  waitFor(presets->setDefault(strict));
  EXPECT_EQ(defaultId(), strict);
  // Counting the flagged rows shows the old default was cleared, not only that the new one was
  // set.
  EXPECT_EQ(count("SELECT count(*) FROM distribution_presets WHERE is_default = 1"), 1);
}

TEST_F(PresetRepositoryTest, DeletingTheDefaultPassesItToTheSmallestRemainingId) {
  std::int64_t standard = *defaultId();
  std::int64_t second = create("Zweiter");
  std::int64_t third = create("Dritter");

  waitFor(presets->remove(third));  // not the default: default unchanged
  EXPECT_EQ(defaultId(), standard);

  std::int64_t fourth = create("Vierter");
  // When Standard is removed, the remaining presets are second and fourth; third is already gone.
  // The default passes to the smaller id, second, which was created earlier.
  waitFor(presets->remove(standard));
  EXPECT_EQ(defaultId(), second);
  EXPECT_EQ(count("SELECT count(*) FROM distribution_presets WHERE is_default = 1"), 1);

  // The default is first moved to fourth, so this removal again hits the default. It falls back to
  // second, the smallest remaining id.
  waitFor(presets->setDefault(fourth));
  waitFor(presets->remove(fourth));
  EXPECT_EQ(defaultId(), second);
}

TEST_F(PresetRepositoryTest, TheLastPresetCannotBeDeleted) {
  std::int64_t standard = *defaultId();
  // Removing the only preset fails with this message and leaves it in place.
  EXPECT_EQ(failureOf(presets->remove(standard)), "The last preset cannot be deleted");
  EXPECT_EQ(names(), (std::vector<std::string>{"Standard"}));

  create("Streng");
  // An unknown id fails with NoSuchElementError, and neither the row count nor the default
  // changes.
  EXPECT_THROW(waitFor(presets->remove(999)), NoSuchElementError);
  EXPECT_EQ(count("SELECT count(*) FROM distribution_presets"), 2);
  EXPECT_EQ(defaultId(), standard);
}

TEST_F(PresetRepositoryTest, UnknownPresetIsRefusedAsDefaultAndTheDefaultStays) {
  const std::int64_t standard = *defaultId();
  // setDefault and update both refuse an unknown id; the existing default keeps its flag.
  EXPECT_THROW(waitFor(presets->setDefault(999)), NoSuchElementError);
  EXPECT_EQ(defaultId(), standard);
  EXPECT_EQ(count("SELECT count(*) FROM distribution_presets WHERE is_default = 1"), 1);
  EXPECT_THROW(waitFor(presets->update(999, "Streng", kStrict)), NoSuchElementError);
}

TEST_F(PresetRepositoryTest, SeveralDefaultsAreAnError) {
  directWrite([](WriteContext& c) {
    // A second row flagged as default is inserted directly, because the repository itself is not
    // expected to create one.
    c.insert(DistributionPresetPatch{.name = "Zweiter", .bounds = kStrict, .isDefault = true});
  });
  EXPECT_THROW(waitFor(presets->defaultPreset()), std::runtime_error);
}

}  // namespace
}  // namespace vidaroradi::data::testing
