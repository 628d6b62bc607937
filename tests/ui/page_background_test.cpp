// The page area of the real window: whatever the gate shows (pages, the unlock screen, the
// error text) sits on the theme's white background, never on the host's black.

#include <gtest/gtest.h>
#include <gtkmm/progressbar.h>

#include <fstream>
#include <string>

#include "app/app_services.h"
#include "app/router/routes.h"
#include "app/sidebar_layout.h"
#include "data/async/main_loop.h"
#include "data/session.h"
#include "ui/support/app_harness.h"
#include "ui/support/capture.h"
#include "ui/support/tree.h"
#include "ui/support/wait.h"
#include "ui/support/widgets.h"

namespace vidaroradi::testing::ui {
namespace {

constexpr Rgb kBackground{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};

// Pure black nowhere (the darkest text colour is #09090b), and the theme's background in
// the page area's corners beside the sidebar (or the whole window without one).
void expectThemeBackground(AppHarness& harness, int pageLeft, const std::string& what) {
  auto picture = captureWindow(harness.window());
  const int width = picture->get_width();
  const int height = picture->get_height();
  long black = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) black += pixelAt(picture, x, y) == kBlack;
  }
  EXPECT_EQ(black, 0) << what << ": black pixels in the window";
  for (auto [x, y] : {std::pair{pageLeft + 4, 4}, std::pair{width - 5, 4},
                      std::pair{pageLeft + 4, height - 5}, std::pair{width - 5, height - 5}}) {
    EXPECT_EQ(pixelAt(picture, x, y), kBackground) << what << " at (" << x << ", " << y << ")";
  }
}

TEST(PageBackground, EveryPageOfTheShellSitsOnTheThemeBackground) {
  AppHarness harness;
  ASSERT_TRUE(waitUntil([] { return isShown("Neue Klasse"); }));
  const int pageLeft = static_cast<int>(harness.services().read(app::services::sidebarLayout).width);
  const std::string pages[] = {app::Routes::start,          app::Routes::settings,
                                app::Routes::deletedClasses, app::Routes::schoolClass(7),
                                app::Routes::exam(7, 3),     app::Routes::checkpoints(7)};
  for (const auto& path : pages) {
    harness.services().read(app::services::router)->go(path);
    // Loaded: no page shows its progress bar any more.
    ASSERT_TRUE(waitUntil([&] {
      for (auto* bar : descendantsOf<Gtk::ProgressBar>(harness.root())) {
        if (bar->get_mapped()) return false;
      }
      return true;
    })) << path;
    expectThemeBackground(harness, pageLeft + 1, path);
  }
}

TEST(PageBackground, TheUnlockScreenSitsOnTheThemeBackground) {
  AppHarness harness([](const std::filesystem::path& dataDir) {
    data::DatabaseSession session(data::AppPaths{dataDir});
    waitFor(session.build());
    waitFor(session.changePassword(std::string("geheim")));
    waitFor(session.close());
  });
  ASSERT_TRUE(waitUntil([] { return isShown("Daten gesperrt"); }));
  expectThemeBackground(harness, 0, "unlock screen");
}

TEST(PageBackground, TheDatabaseErrorSitsOnTheThemeBackground) {
  AppHarness harness([](const std::filesystem::path& dataDir) {
    // A plain database's header over garbage: damaged (random bytes alone would be taken
    // for an encrypted file and ask for its password).
    std::ofstream(dataDir / "vidaroradi.sqlite", std::ios::binary)
        << std::string("SQLite format 3\0", 16) + std::string(4000, '\x5a');
  });
  ASSERT_TRUE(waitUntil([] { return isShown("Die Daten konnten nicht geöffnet werden."); }));
  expectThemeBackground(harness, 0, "database error");
}

}  // namespace
}  // namespace vidaroradi::testing::ui
