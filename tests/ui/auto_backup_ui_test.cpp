// Automatic backups through the backup card and the window's close, with real folders: the
// once-a-day rule under a settable clock, "Jetzt sichern", an unreachable folder, and the
// backup that closing waits for.

#include <gtest/gtest.h>
#include <gtkmm/comboboxtext.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/app_services.h"
#include "app/auto_backup_services.h"
#include "app/data_services.h"
#include "app/router/routes.h"
#include "app/views/toaster.h"
#include "data/async/main_loop.h"
#include "data/backup/backup_service.h"
#include "data/backup/auto_backup_names.h"
#include "l10n/formatting.h"
#include "support/temp_dir.h"
#include "ui/support/app_harness.h"
#include "ui/support/wait.h"
#include "ui/support/widgets.h"

namespace vidaroradi::testing::ui {
namespace {

namespace fs = std::filesystem;

// Names of the automatic backup archives in the folder, sorted so that comparisons do not depend
// on the directory's listing order. A folder that does not exist gives an empty list, as for the
// missing folders below.
std::vector<std::string> archivesIn(const fs::path& folder) {
  std::vector<std::string> names;
  if (!fs::is_directory(folder)) return names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const auto name = entry.path().filename().string();
    // Other files in the folder are ignored, so only the archives that the name rule accepts are
    // counted.
    if (data::isAutoBackupFileName(name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The clock of automatic backups, set by the test; put back afterwards.
class SetClock {
 public:
  // Installs a clock that reads now on every call, so a test moves time by assigning to now. Each
  // test declares it before the harness, so it is destroyed after the harness and the installed
  // lambda never outlives the object it points at.
  explicit SetClock(domain::DateTime start) : now(start) {
    app::autoBackupClock() = [this] { return now; };
  }
  // Puts the system clock back so that later tests see real time.
  ~SetClock() { app::autoBackupClock() = data::BackupService::systemNow; }
  domain::DateTime now;
};

// Creating a class is a change of the data, which is what makes an automatic backup due; settle
// lets the ready main loop work run.
void createClass(AppHarness& harness, const std::string& name) {
  (void)waitFor(harness.services().read(app::services::classRepository)->create(name, 2026));
  settle();
}

void openSettings(AppHarness& harness) {
  harness.services().read(app::services::router)->go(app::Routes::settings);
  settle();
  // A fatal failure here ends only this helper, not the calling test.
  ASSERT_TRUE(waitUntil([] { return isShown("Automatische Sicherung"); }));
}

// Matches a visible label's whole text, so a label that merely contains the text does not count.
bool labelShown(const std::string& text) {
  const auto texts = visibleLabelTexts();
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(AutoBackupUi, OncePerDayAfterAChangeAndAtOnceOnRequest) {
  TempDir stick;
  // The clock starts at 15 December 2026, 14:03:00; the archive name and the card's label below
  // are derived from it.
  SetClock clock(l10n::localDateTime(2026, 12, 15, 14, 3, 0));
  AppHarness harness;
  openSettings(harness);
  EXPECT_TRUE(labelShown("Aus – kein Ordner gewählt.")) << "the heading is not repeated";
  EXPECT_FALSE(isShown("Ausschalten"));

  // The harness's file chooser answers the next folder request with this path and records the
  // request's title, which is checked below.
  harness.fileChooser().folderAnswers.push_back(stick.path().string());
  click("Ordner wählen…");
  ASSERT_TRUE(waitUntil([&] { return labelShown("Ordner: " + stick.path().string()); }));
  EXPECT_EQ(harness.fileChooser().folderRequests,
            std::vector<std::string>{"Ordner für automatische Sicherungen"});
  EXPECT_TRUE(labelShown("Noch keine automatische Sicherung."));
  auto& keep = dynamic_cast<Gtk::ComboBoxText&>(get("Sicherungen behalten"));
  // Ten archives are kept until the choice is changed; the change to five is stored in the
  // preferences at once.
  EXPECT_EQ(keep.get_active_id(), "10");
  keep.set_active_id("5");
  settle();
  const auto& preferences = *harness.services().read(app::services::preferences);
  EXPECT_EQ(preferences.getString("autoBackup.folder"), stick.path().string());
  EXPECT_EQ(preferences.getInt("autoBackup.keep"), 5);
  // Choosing the folder is no change of the data: nothing is written yet.
  settleFor(std::chrono::milliseconds(300));
  EXPECT_TRUE(archivesIn(stick.path()).empty());

  createClass(harness, "7b");
  // A generous timeout leaves room for the archive to be written.
  ASSERT_TRUE(waitUntil([&] { return archivesIn(stick.path()).size() == 1; },
                        std::chrono::milliseconds(20000)));
  // The name carries the clock's time: 2026-12-15 14:03:00 becomes 2026-12-15T14-03-00, while the
  // card shows 15.12.2026, 14:03 without seconds.
  EXPECT_EQ(archivesIn(stick.path()).front(), "Vidaroradi-Auto-2026-12-15T14-03-00.vidaroradi");
  ASSERT_TRUE(waitUntil(
      [] { return labelShown("Letzte automatische Sicherung: 15.12.2026, 14:03"); }));

  // The same day: later changes make no second archive.
  clock.now = l10n::localDateTime(2026, 12, 15, 18, 0, 0);
  createClass(harness, "8a");
  settleFor(std::chrono::milliseconds(500));
  // It is 18:00 on the same day, and the half second gives a second archive time to appear; none
  // may.
  EXPECT_EQ(archivesIn(stick.path()).size(), 1u);

  // The next day: the first change makes one.
  clock.now = l10n::localDateTime(2026, 12, 16, 7, 30, 0);
  createClass(harness, "9c");
  // 07:30 the next morning is a new day, so the creation of 9c writes the second archive.
  ASSERT_TRUE(waitUntil([&] { return archivesIn(stick.path()).size() == 2; },
                        std::chrono::milliseconds(20000)));

  // "Jetzt sichern" does not wait for the next day (once the running backup has finished).
  clock.now = l10n::localDateTime(2026, 12, 16, 7, 31, 0);
  // The clock moves to 07:31 first, so the archive from the click gets a name distinct from the
  // 07:30 one, and the label below shows 07:31.
  ASSERT_TRUE(waitUntil([] { return get("Jetzt sichern").get_sensitive(); },
                        std::chrono::milliseconds(20000)));
  click("Jetzt sichern");
  ASSERT_TRUE(waitUntil([&] { return archivesIn(stick.path()).size() == 3; },
                        std::chrono::milliseconds(20000)));
  ASSERT_TRUE(waitUntil(
      [] { return labelShown("Letzte automatische Sicherung: 16.12.2026, 07:31"); }));
}

TEST(AutoBackupUi, UnreachableFolderIsShownOnTheCardAndOnceAsAToast) {
  TempDir files;
  // A path under a fresh directory that does not exist yet, so any backup to it fails until it is
  // created below.
  const fs::path unplugged = files.path() / "stick-not-plugged-in";
  SetClock clock(l10n::localDateTime(2026, 12, 15, 9, 0, 0));
  AppHarness harness([&](const fs::path& dataDir) {
    // The harness hands its data directory to this callback, which writes preferences pointing at
    // the missing folder. No last backup time is set, so the first change makes a backup due.
    std::ofstream(dataDir / "preferences.json")
        << R"({"autoBackup.folder": ")" << unplugged.string() << R"("})";
  });
  createClass(harness, "7b");
  const std::string message = "Automatische Sicherung nicht möglich: Ordner nicht erreichbar.";
  ASSERT_TRUE(waitUntil([&] { return harness.toaster().text() == message; },
                        std::chrono::milliseconds(20000)));

  openSettings(harness);
  // The card shows the same text as the toast.
  EXPECT_TRUE(labelShown(message));
  // Plugged in: the next chance writes the backup and the card forgets the failure.
  fs::create_directories(unplugged);
  click("Jetzt sichern");
  ASSERT_TRUE(waitUntil([&] { return archivesIn(unplugged).size() == 1; },
                        std::chrono::milliseconds(20000)));
  ASSERT_TRUE(waitUntil([&] { return !labelShown(message); }));
  // The database file is still in the data directory after the backup.
  EXPECT_TRUE(fs::exists(harness.dataDir() / "vidaroradi.sqlite"));
}

TEST(AutoBackupUi, ClosingAfterUnsavedChangesWaitsForTheBackup) {
  TempDir stick;
  SetClock clock(l10n::localDateTime(2026, 12, 15, 16, 0, 0));
  // Today's backup was written already: changes alone start none.
  const auto earlier = l10n::localDateTime(2026, 12, 15, 8, 0, 0);
  AppHarness harness([&](const fs::path& dataDir) {
    // A last backup at 08:00 on the same day means the change of 7b makes no backup due under the
    // daily rule, so any archive must come from closing.
    std::ofstream(dataDir / "preferences.json")
        << R"({"autoBackup.folder": ")" << stick.path().string()
        << R"(", "autoBackup.lastMicroseconds": )" << earlier.microseconds << "}";
  });
  createClass(harness, "7b");
  settleFor(std::chrono::milliseconds(300));
  ASSERT_TRUE(archivesIn(stick.path()).empty());
  ASSERT_TRUE(harness.window().get_visible());

  // The window goes away only after the backup has been written, and the archive is named after
  // the clock at 16:00.
  harness.window().close();
  ASSERT_TRUE(waitUntil([&] { return !harness.window().get_visible(); },
                        std::chrono::milliseconds(20000)));
  EXPECT_EQ(archivesIn(stick.path()),
            std::vector<std::string>{"Vidaroradi-Auto-2026-12-15T16-00-00.vidaroradi"});
  // The close left no dialog open.
  EXPECT_TRUE(openDialogs(harness.window()).empty());
}

TEST(AutoBackupUi, ClosingWithoutChangesClosesAtOnce) {
  TempDir stick;
  AppHarness harness([&](const fs::path& dataDir) {
    std::ofstream(dataDir / "preferences.json")
        << R"({"autoBackup.folder": ")" << stick.path().string() << R"("})";
  });
  settle();
  harness.window().close();
  ASSERT_TRUE(waitUntil([&] { return !harness.window().get_visible(); }));
  // Without a change no backup is due, so closing writes nothing even though a folder is set.
  EXPECT_TRUE(archivesIn(stick.path()).empty());
}

// A logout or shutdown ends the program with SIGTERM instead of the close button: the changes
// are backed up all the same, then the window closes.
TEST(AutoBackupUi, TerminationSignalBacksUpChangesLikeClosing) {
  TempDir stick;
  SetClock clock(l10n::localDateTime(2026, 12, 15, 16, 0, 0));
  const auto earlier = l10n::localDateTime(2026, 12, 15, 8, 0, 0);
  AppHarness harness([&](const fs::path& dataDir) {
    std::ofstream(dataDir / "preferences.json")
        << R"({"autoBackup.folder": ")" << stick.path().string()
        << R"(", "autoBackup.lastMicroseconds": )" << earlier.microseconds << "}";
  });
  createClass(harness, "7b");
  ASSERT_TRUE(archivesIn(stick.path()).empty());
  // Sends SIGTERM to this very process; kill returns 0 when the signal was sent.
  ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
  ASSERT_TRUE(waitUntil([&] { return !harness.window().get_visible(); },
                        std::chrono::milliseconds(20000)));
  // The archive has the same name as at closing, since the clock stands at 16:00 here too.
  EXPECT_EQ(archivesIn(stick.path()),
            std::vector<std::string>{"Vidaroradi-Auto-2026-12-15T16-00-00.vidaroradi"});
}

// The stick was pulled before closing: the backup at closing fails, the program closes, and
// the next start says so on the card.
TEST(AutoBackupUi, BackupThatFailedAtClosingIsShownAtTheNextStart) {
  TempDir home, files;
  const fs::path unplugged = files.path() / "stick-pulled";
  SetClock clock(l10n::localDateTime(2026, 12, 15, 16, 0, 0));
  const auto earlier = l10n::localDateTime(2026, 12, 15, 8, 0, 0);
  const std::string message = "Automatische Sicherung nicht möglich: Ordner nicht erreichbar.";
  {
    // Both harnesses use the same home, so the second start sees what the first left behind; the
    // inner scope destroys the first harness before the second is built.
    AppHarness harness(home.path(), [&](const fs::path& dataDir) {
      std::ofstream(dataDir / "preferences.json")
          << R"({"autoBackup.folder": ")" << unplugged.string()
          << R"(", "autoBackup.lastMicroseconds": )" << earlier.microseconds << "}";
    });
    createClass(harness, "7b");
    // The close waits for the backup to the missing folder, which fails, and the window must still
    // go away.
    harness.window().close();
    ASSERT_TRUE(waitUntil([&] { return !harness.window().get_visible(); },
                          std::chrono::milliseconds(20000)));
  }
  AppHarness again(home.path(), {});
  openSettings(again);
  EXPECT_TRUE(labelShown(message));
}

// A backup that failed keeps the change pending: once the folder is back, closing writes it.
TEST(AutoBackupUi, FailedBackupKeepsTheChangeForTheBackupAtClosing) {
  TempDir files;
  const fs::path unplugged = files.path() / "stick-not-plugged-in";
  SetClock clock(l10n::localDateTime(2026, 12, 15, 9, 0, 0));
  AppHarness harness([&](const fs::path& dataDir) {
    std::ofstream(dataDir / "preferences.json")
        << R"({"autoBackup.folder": ")" << unplugged.string() << R"("})";
  });
  createClass(harness, "7b");
  ASSERT_TRUE(waitUntil([&] {
    return harness.toaster().text() == "Automatische Sicherung nicht möglich: Ordner nicht erreichbar.";
  }, std::chrono::milliseconds(20000)));
  // This is read straight from the service, not from the window.
  EXPECT_TRUE(harness.services().notifier(app::services::autoBackup).backupPendingOnClose());
  // The folder is created before closing, so the backup at closing succeeds where the earlier one
  // failed.
  fs::create_directories(unplugged);
  harness.window().close();
  ASSERT_TRUE(waitUntil([&] { return !harness.window().get_visible(); },
                        std::chrono::milliseconds(20000)));
  EXPECT_EQ(archivesIn(unplugged).size(), 1u);
}

}  // namespace
}  // namespace vidaroradi::testing::ui
