// The database gate: progress, the unlock screen in place of the whole shell, the shell.

#include <gtest/gtest.h>

#include <glib.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/progressbar.h>
#include <gtkmm/window.h>

#include <variant>

#include "app/app_services.h"
#include "app/database_gate.h"
#include "app/data_services.h"
#include "data/async/main_loop.h"
#include "data/session.h"
#include "features/settings/unlock_screen.h"
#include "support/temp_dir.h"
#include "ui/support/app_harness.h"
#include "ui/support/gtk_session.h"
#include "ui/support/tree.h"
#include "ui/support/wait.h"
#include "ui/support/widgets.h"

namespace vidaroradi::testing::ui {
namespace {

// The password that encryptedDatabase sets on the file and that the unlock test types to get in.
constexpr const char* kPassword = "Kreide 42";

// A database file encrypted with kPassword in the data directory.
void encryptedDatabase(const std::filesystem::path& dir) {
  // A session is built on the given directory, given the password and closed, each step awaited
  // before the next, so the application later finds an encrypted file and no session still holding
  // it.
  data::DatabaseSession session(data::AppPaths{dir});
  waitFor(session.build());
  waitFor(session.changePassword(std::string(kPassword)));
  waitFor(session.close());
}

// Services on a fresh, empty data directory, as the application supplies them to the gate.
struct FreshServices {
  FreshServices() {
    ensureGtk();
    // XDG_DATA_HOME points at the temporary directory, so the database the gate creates lands
    // under home, where the first test looks for it; the constructor body runs after both members
    // exist.
    g_setenv("XDG_DATA_HOME", home.path().c_str(), TRUE);
    // Preferences are the only service supplied up front, kept in a file inside the same temporary
    // directory.
    services.supply(app::services::preferences,
                    std::make_shared<data::Preferences>(home.path() / "prefs"));
  }
  // home is declared before services, so it is made first and destroyed last, after the container
  // that may still use files in it.
  TempDir home;
  app::ServiceContainer services;
};

TEST(DatabaseGate, ShowsProgressUntilTheNewDatabaseIsOpenThenTheShell) {
  FreshServices fresh;
  auto& services = fresh.services;
  // Both factories return labels with different texts, so whichever single label remains in the
  // gate shows which factory's widget it holds.
  app::DatabaseGate gate(
      services, [] { return std::make_unique<Gtk::Label>("the shell"); },
      [] { return std::make_unique<Gtk::Label>("the unlock screen"); });

  // Right after construction, before the file has opened, the gate holds exactly one progress bar,
  // which requests a width of 160.
  auto bars = descendantsOf<Gtk::ProgressBar>(gate);
  ASSERT_EQ(bars.size(), 1u);
  int width = 0, height = 0;
  bars.front()->get_size_request(width, height);
  EXPECT_EQ(width, 160);

  // The bar disappears once opening ends; after that, one label is left, the shell's, and the
  // database file exists in the application's subdirectory of the data home.
  ASSERT_TRUE(waitUntil([&] { return descendantsOf<Gtk::ProgressBar>(gate).empty(); }));
  ASSERT_EQ(descendantsOf<Gtk::Label>(gate).size(), 1u);
  EXPECT_EQ(descendantsOf<Gtk::Label>(gate).front()->get_text(), "the shell");
  EXPECT_TRUE(std::filesystem::exists(fresh.home.path() / "de.vidaroradi.Vidaroradi" / "vidaroradi.sqlite"));
  services.dispose();
}

// The shell is made while the engine opens the file, once, and first reaches the screen
// with the open data: never beside the progress bar.
TEST(DatabaseGate, TheShellIsMadeOnceWhileTheFileOpensAndShownOnlyOnceItIsOpen) {
  FreshServices fresh;
  auto& services = fresh.services;
  // True only when the session service carries data and that data holds the DatabaseOpen
  // alternative of the variant.
  const auto isOpen = [&] {
    const auto& state = services.read(app::services::databaseSession);
    return state.isData() && std::holds_alternative<data::DatabaseOpen>(*state.value());
  };
  int made = 0;
  bool madeWhileOpening = false;
  bool mappedBeforeOpen = false;
  bool mapped = false;
  // The gate sits in a shown window, because a widget is mapped only inside a mapped toplevel;
  // without the window, signal_map would never fire.
  Gtk::Window window;
  app::DatabaseGate gate(
      services,
      [&] {
        // Each call is counted, and the session state is noted at the moment the shell is made;
        // the map handler flags any mapping that happens before the session is open.
        ++made;
        madeWhileOpening = !isOpen();
        auto shell = std::make_unique<Gtk::Label>("the shell");
        shell->signal_map().connect([&] {
          mapped = true;
          if (!isOpen()) mappedBeforeOpen = true;
        });
        return shell;
      },
      [] { return std::make_unique<Gtk::Label>("the unlock screen"); });
  window.add(gate);
  window.show_all();

  ASSERT_TRUE(waitUntil([&] { return mapped; }));
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(madeWhileOpening);
  EXPECT_FALSE(mappedBeforeOpen);
  EXPECT_TRUE(descendantsOf<Gtk::ProgressBar>(gate).empty());
  // The gate is taken out of the window before disposal; it is declared after the window, so it is
  // destroyed first.
  window.remove();
  services.dispose();
}

TEST(DatabaseGate, FirstStartWithoutDataShowsTheShellAtTheRoot) {
  AppHarness harness;
  // Without a setup function the harness starts on an empty data directory: the shell at "/" with
  // its empty-class text, the sidebar toggle and the settings.
  ASSERT_TRUE(waitUntil([] { return isShown("Noch keine Klassen vorhanden."); }));
  EXPECT_EQ(harness.services().read(app::services::router)->location(), "/");
  EXPECT_TRUE(isShown("Wähle links eine Klasse aus oder lege eine neue an."));
  EXPECT_TRUE(isShown("Seitenleiste einklappen"));
  EXPECT_TRUE(isShown("Einstellungen"));
}

TEST(DatabaseGate, EncryptedDataAreUnlockedOnlyWithTheRightPassword) {
  AppHarness harness(encryptedDatabase);
  ASSERT_TRUE(waitUntil([] { return isShown("Daten gesperrt"); }));
  EXPECT_TRUE(isShown("Die Daten sind mit einem Passwort geschützt. Bitte das Passwort eingeben."));
  EXPECT_FALSE(isShown("Seitenleiste einklappen"));
  EXPECT_FALSE(isShown("Neue Klasse"));
  EXPECT_FALSE(isShown("Falsches Passwort."));
  // The screen is found as the ancestor of its button, which gives the test access to busy() and
  // attempts().
  auto* screen = ancestorOf<features::UnlockScreen>(get("Entsperren"));
  ASSERT_NE(screen, nullptr);

  // A wrong password: the message and an emptied field.
  typeText("Passwort", "falsch");
  pressEnter("Passwort");
  // The attempt runs asynchronously, so the test waits for busy() to end instead of looking for
  // the message at once.
  ASSERT_TRUE(waitUntil([&] { return !screen->busy(); }));
  EXPECT_TRUE(isShown("Falsches Passwort."));
  EXPECT_EQ(dynamic_cast<Gtk::Entry&>(get("Passwort")).get_text(), "");
  EXPECT_TRUE(get("Entsperren").is_sensitive());

  // Enter twice before the first attempt has finished: one attempt.
  const int before = screen->attempts();
  typeText("Passwort", "auch falsch");
  auto& field = dynamic_cast<Gtk::Entry&>(get("Passwort"));
  field.activate();
  field.activate();
  EXPECT_FALSE(get("Entsperren").is_sensitive());
  ASSERT_TRUE(waitUntil([&] { return !screen->busy(); }));
  EXPECT_EQ(screen->attempts(), before + 1);

  // The right password: the shell at "/".
  typeText("Passwort", kPassword);
  click("Entsperren");
  ASSERT_TRUE(waitUntil([] { return isShown("Noch keine Klassen vorhanden."); }));
  EXPECT_FALSE(isShown("Daten gesperrt"));
  EXPECT_TRUE(isShown("Seitenleiste einklappen"));
  EXPECT_EQ(harness.services().read(app::services::router)->location(), "/");
}

// An empty field is still submitted on click and ends in the wrong-password message, with the lock
// screen kept.
TEST(DatabaseGate, AnEmptyPasswordIsTriedAndReportedAsWrong) {
  AppHarness harness(encryptedDatabase);
  ASSERT_TRUE(waitUntil([] { return isShown("Daten gesperrt"); }));
  click("Entsperren");
  ASSERT_TRUE(waitUntil([] { return isShown("Falsches Passwort."); }));
  EXPECT_TRUE(isShown("Daten gesperrt"));
}

}  // namespace
}  // namespace vidaroradi::testing::ui
