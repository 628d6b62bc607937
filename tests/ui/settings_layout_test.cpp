// The settings cards as the window shows them: the two password buttons and the two backup
// buttons stand side by side.

#include <gtest/gtest.h>

#include <string>

#include "app/app_services.h"
#include "app/router/routes.h"
#include "data/async/main_loop.h"
#include "data/session.h"
#include "ui/support/app_harness.h"
#include "ui/support/capture.h"
#include "ui/support/wait.h"
#include "ui/support/widgets.h"

namespace vidaroradi::testing::ui {
namespace {

constexpr Rgb kOutlineBorder{228, 228, 231};

void expectSideBySide(const Glib::RefPtr<Gdk::Pixbuf>& picture, const std::string& left,
                      const std::string& right) {
  SCOPED_TRACE(left + " | " + right);
  const auto a = boundsInWindow(get(left));
  const auto b = boundsInWindow(get(right));
  EXPECT_EQ(a.get_y(), b.get_y()) << "stacked, not side by side";
  EXPECT_EQ(b.get_x(), a.get_x() + a.get_width() + 8);
  // Both outlines are drawn in the window, on the same line.
  for (const auto& r : {a, b}) {
    EXPECT_EQ(pixelAt(picture, r.get_x(), r.get_y() + r.get_height() / 2), kOutlineBorder);
  }
}

TEST(SettingsLayout, PasswordAndBackupButtonsStandSideBySide) {
  AppHarness harness([](const std::filesystem::path& dataDir) {
    data::DatabaseSession session(data::AppPaths{dataDir});
    waitFor(session.build());
    waitFor(session.changePassword(std::string("geheim")));
    waitFor(session.close());
  });
  ASSERT_TRUE(waitUntil([] { return isShown("Daten gesperrt"); }));
  typeText("Passwort", "geheim");
  click("Entsperren");
  harness.services().read(app::services::router)->go(app::Routes::settings);
  ASSERT_TRUE(waitUntil([] { return isShown("Passwort ändern"); }));
  // Tall enough that the backup card is on screen without scrolling.
  harness.window().resize(1280, 1000);
  ASSERT_TRUE(waitUntil([&] { return harness.window().get_allocated_height() == 1000; }));
  auto picture = captureWindow(harness.window());
  expectSideBySide(picture, "Passwort ändern", "Passwort entfernen");
  expectSideBySide(picture, "Sicherung exportieren", "Sicherung importieren");
}

}  // namespace
}  // namespace vidaroradi::testing::ui
