/*
 * Tests the notifiers that expose stored preferences (sidebar width and collapsed flag, decimals
 * of averages, the rule for poor results) through a service container. Each test builds a Fixture
 * whose container is supplied with a preferences object loaded from a temporary directory. After
 * writing a stored value, a test replaces the container so the notifier is built again from that
 * value. onDisk flushes and loads the file anew, so a test can compare what was written with what
 * the notifier shows.
 */
#include <gtest/gtest.h>

#include "app/app_services.h"
#include "app/average_format.h"
#include "app/poor_results_setting.h"
#include "app/sidebar_layout.h"
#include "support/temp_dir.h"

namespace vidaroradi::app {
namespace {

using data::Preferences;

// A container over a preferences file in a temporary directory, reloadable from disk.
struct Fixture {
  testing::TempDir dir;
  // Members are initialised in declaration order: dir exists before prefs loads from it, and prefs
  // is set before fresh() supplies it, so reordering these three would break construction.
  std::shared_ptr<Preferences> prefs = Preferences::load(dir.path());
  std::unique_ptr<ServiceContainer> container = fresh();

  // A new container gives each service a first build against what prefs holds now; the tests call
  // this after writing a stored value.
  std::unique_ptr<ServiceContainer> fresh() {
    auto c = std::make_unique<ServiceContainer>();
    c->supply(services::preferences, prefs);
    return c;
  }
  // Flushing first makes the reload see everything prefs has written; the returned object is a
  // separate load, not prefs itself.
  std::shared_ptr<Preferences> onDisk() {
    prefs->flush();
    return Preferences::load(dir.path());
  }
};

TEST(SidebarLayoutNotifier, StoredWidthIsClampedAndNotWrittenBack) {
  // Each pair is a stored width and the width shown: 150 shows as 200 and 500 as 420, so the shown
  // width is kept within 200 to 420, while the stored value is left as it was.
  const std::pair<double, double> cases[] = {{150, 200}, {500, 420}, {300, 300}, {200, 200}};
  for (auto [stored, shown] : cases) {
    Fixture f;
    f.prefs->setDouble("sidebar.width", stored);
    f.container = f.fresh();
    EXPECT_EQ(f.container->read(services::sidebarLayout).width, shown) << stored;
    EXPECT_EQ(f.onDisk()->getDouble("sidebar.width"), stored);
  }
  // Without any stored value the layout is width 260 and not collapsed.
  Fixture f;
  EXPECT_EQ(f.container->read(services::sidebarLayout), (SidebarLayout{260, false}));
}

// resize clamps like loading (10 gives 200, 900 gives 420) but writes nothing until saveWidth;
// resetWidth goes back to 260 and also stores it.
TEST(SidebarLayoutNotifier, DragKeepsWidthInMemoryUntilSaved) {
  Fixture f;
  auto& layout = f.container->notifier(services::sidebarLayout);
  EXPECT_EQ(layout.resize(10).width, 200);
  EXPECT_EQ(layout.resize(900).width, 420);
  EXPECT_EQ(f.onDisk()->getDouble("sidebar.width"), std::nullopt);
  layout.saveWidth();
  EXPECT_EQ(f.onDisk()->getDouble("sidebar.width"), 420);
  layout.resetWidth();
  EXPECT_EQ(f.container->read(services::sidebarLayout).width, 260);
  EXPECT_EQ(f.onDisk()->getDouble("sidebar.width"), 260);
}

// toggleCollapsed writes the flag at once and keeps the width 333 set by resize; each toggle
// notifies, so two toggles give heard 2.
TEST(SidebarLayoutNotifier, ToggleStoresTheFlagAndKeepsTheWidth) {
  Fixture f;
  auto& layout = f.container->notifier(services::sidebarLayout);
  layout.resize(333);
  int heard = 0;
  auto s = f.container->listen<SidebarLayout>(services::sidebarLayout,
                                              [&](const SidebarLayout&) { ++heard; });
  layout.toggleCollapsed();
  EXPECT_EQ(f.container->read(services::sidebarLayout), (SidebarLayout{333, true}));
  EXPECT_EQ(f.onDisk()->getBool("sidebar.collapsed"), true);
  layout.toggleCollapsed();
  EXPECT_EQ(f.onDisk()->getBool("sidebar.collapsed"), false);
  EXPECT_EQ(heard, 2);
}

TEST(AverageDecimalsNotifier, OnlyOneOrTwoAreTakenFromTheStore) {
  struct Case {
    std::optional<int> stored;
    int shown;
  };
  // Only 1 and 2 are taken; missing, 0, 3 and -2 all show 1, and the stored value is not
  // rewritten.
  const Case cases[] = {{std::nullopt, 1}, {1, 1}, {2, 2}, {3, 1}, {0, 1}, {-2, 1}};
  for (const auto& c : cases) {
    Fixture f;
    if (c.stored) f.prefs->setInt("display.averageDecimals", *c.stored);
    f.container = f.fresh();
    EXPECT_EQ(f.container->read(services::averageDecimals), c.shown);
    EXPECT_EQ(f.onDisk()->getInt("display.averageDecimals"), c.stored) << "not rewritten";
  }
}

TEST(AverageDecimalsNotifier, SetChangesAllViewsAtOnceAndStores) {
  Fixture f;
  std::vector<int> heard;
  auto s = f.container->listen<int>(services::averageDecimals,
                                    [&](const int& d) { heard.push_back(d); });
  // One set both notifies the listener once, with 2, and writes the preference.
  f.container->notifier(services::averageDecimals).set(2);
  EXPECT_EQ(heard, (std::vector<int>{2}));
  EXPECT_EQ(f.onDisk()->getInt("display.averageDecimals"), 2);
}

TEST(PoorResultsRuleNotifier, KnownNamesAreTakenOtherValuesGiveTheThird) {
  using domain::PoorResultsRule;
  struct Case {
    std::optional<std::string> stored;
    PoorResultsRule shown;
  };
  // The rule is stored by name; an unknown name such as "half" gives moreThanThird, the same as no
  // value.
  const Case cases[] = {{std::nullopt, PoorResultsRule::moreThanThird},
                        {"off", PoorResultsRule::off},
                        {"moreThanHalf", PoorResultsRule::moreThanHalf},
                        {"moreThanThird", PoorResultsRule::moreThanThird},
                        {"half", PoorResultsRule::moreThanThird}};
  for (const auto& c : cases) {
    Fixture f;
    if (c.stored) f.prefs->setString("display.poorResultsWarning", *c.stored);
    f.container = f.fresh();
    EXPECT_EQ(f.container->read(services::poorResultsRule), c.shown) << c.stored.value_or("none");
    EXPECT_EQ(f.onDisk()->getString("display.poorResultsWarning"), c.stored) << "not rewritten";
  }
  // A value of another type under the same key, here an int, also falls back to moreThanThird.
  Fixture f;
  f.prefs->setInt("display.poorResultsWarning", 2);
  f.container = f.fresh();
  EXPECT_EQ(f.container->read(services::poorResultsRule), PoorResultsRule::moreThanThird);
}

TEST(PoorResultsRuleNotifier, SetChangesAllViewsAtOnceAndStoresTheName) {
  Fixture f;
  std::vector<domain::PoorResultsRule> heard;
  auto s = f.container->listen<domain::PoorResultsRule>(
      services::poorResultsRule, [&](const domain::PoorResultsRule& r) { heard.push_back(r); });
  // set stores the rule as its name, so off is written as the string "off".
  f.container->notifier(services::poorResultsRule).set(domain::PoorResultsRule::off);
  EXPECT_EQ(heard, (std::vector<domain::PoorResultsRule>{domain::PoorResultsRule::off}));
  EXPECT_EQ(f.onDisk()->getString("display.poorResultsWarning"), "off");
}

}  // namespace
}  // namespace vidaroradi::app
