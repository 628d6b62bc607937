// Start-up of the real application root: the first page, the router inside the window, and a
// preferences file that cannot be read.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "app/app_services.h"
#include "app/router/routes.h"
#include "app/sidebar_layout.h"
#include "ui/support/app_harness.h"
#include "ui/support/wait.h"
#include "ui/support/widgets.h"

namespace vidaroradi::testing::ui {
namespace {

TEST(Startup, ShowsTheStartPageAtTheRoot) {
  AppHarness harness;
  auto router = harness.services().read(app::services::router);
  EXPECT_EQ(router->location(), "/");
  EXPECT_TRUE(isShown("Vidaroradi"));
  // The screenshot is taken only when VIDARORADI_SCREENSHOTS is set; its value names the directory
  // that receives startup.png.
  if (const char* dir = std::getenv("VIDARORADI_SCREENSHOTS")) {
    saveScreenshot(harness.window(), std::string(dir) + "/startup.png");
  }
}

TEST(Startup, NavigationReplacesThePageInTheWindow) {
  AppHarness harness;
  auto router = harness.services().read(app::services::router);
  // No class was prepared for this harness, so class 3 leads to the missing-class message instead
  // of the hint to pick a class.
  router->go(app::Routes::schoolClass(3));
  // The class arrives from the database worker, so the check has to wait rather than read at once.
  ASSERT_TRUE(waitUntil([] { return isShown("Diese Klasse existiert nicht mehr."); }));
  EXPECT_FALSE(isShown("Wähle links eine Klasse aus oder lege eine neue an."));
  // An unknown path below a class must give the not-found page, which also shows the requested
  // path.
  router->go("/classes/3/nothing-here");
  settle();
  EXPECT_TRUE(isShown("Seite nicht gefunden"));
  EXPECT_TRUE(isShown("/classes/3/nothing-here"));
}

TEST(Startup, UnreadablePreferencesGiveDefaultsAndTheProgramStarts) {
  AppHarness harness([](const std::filesystem::path& dir) {
    // The file is written before the program starts; its JSON lacks the closing brace, so it
    // cannot be parsed.
    std::ofstream(dir / "preferences.json") << "{\"sidebar.width\": 3";
  });
  EXPECT_TRUE(isShown("Vidaroradi"));
  // The unreadable file must leave the sidebar at its default width of 260.
  EXPECT_EQ(harness.services().read(app::services::sidebarLayout).width, 260);
  bool keptAside = false;
  // Only the prefix of the set-aside file is known, so every entry of the data directory is
  // checked against it.
  for (const auto& e : std::filesystem::directory_iterator(harness.dataDir())) {
    keptAside |= e.path().filename().string().starts_with("preferences.json.broken-");
  }
  EXPECT_TRUE(keptAside);
  EXPECT_FALSE(std::filesystem::exists(harness.dataDir() / "preferences.json"));
}

TEST(Startup, StoredPreferencesAreReadFromTheDataDirectory) {
  AppHarness harness([](const std::filesystem::path& dir) {
    // The width is stored as 333.0 and must come back as the whole number 333.
    std::ofstream(dir / "preferences.json") << R"({"sidebar.width": 333.0})";
  });
  EXPECT_EQ(harness.services().read(app::services::sidebarLayout).width, 333);
}

}  // namespace
}  // namespace vidaroradi::testing::ui
