// The error state of data that cannot be opened: it says in German what is wrong with which
// file and offers the ways forward, "Sicherung einspielen…" and "Neu beginnen", which never
// delete the file. And a backup import that fails says so and leaves the old data open.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>

#include <gtkmm/expander.h>
#include <gtkmm/label.h>

#include "app/app_services.h"
#include "app/data_services.h"
#include "app/router/routes.h"
#include "app/views/toaster.h"
#include "data/async/main_loop.h"
#include "data/backup/backup_service.h"
#include "data/database/database_file.h"
#include "data/session.h"
#include "data/storage/durable_file.h"
#include "support/temp_dir.h"
#include "ui/support/app_harness.h"
#include "ui/support/tree.h"
#include "ui/support/wait.h"
#include "ui/support/widgets.h"
#include "ui/support/within.h"

namespace vidaroradi::testing::ui {
namespace {

namespace fs = std::filesystem;

// The wait bound for steps that open, move or import the data file, which may take longer than
// ordinary UI updates.
constexpr std::chrono::milliseconds kLong{20000};

// A database file that starts like one of ours and then holds nothing of the kind.
const std::string kDamaged = std::string("SQLite format 3\0", 16) + std::string(4000, '\x5a');

// A fixed seed makes the bytes the same on every run. Each byte keeps the low 8 bits of one 32-bit
// mt19937 output.
std::string randomBytes(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  std::mt19937 generator(seed);
  for (auto& c : bytes) c = static_cast<char>(generator());
  return bytes;
}

// A prepare callback for AppHarness, run on the data directory before the application starts.
void damagedDatabase(const fs::path& dir) {
  std::ofstream(dir / "vidaroradi.sqlite", std::ios::binary) << kDamaged;
}

// A backup of data with the class `name`, made by the program from a data directory of its
// own.
fs::path backupWithClass(const fs::path& dir, const std::string& name) {
  // A separate data directory under dir/source, so the backup comes from data the program wrote
  // itself.
  const data::AppPaths source{dir / "source"};
  fs::create_directories(source.root);
  auto db = waitFor(data::openDatabaseFile(source.databaseFile(), std::nullopt));
  // The class is inserted directly through a write context, without the repositories.
  waitFor(db->write([name](data::WriteContext& c) {
    c.insert(data::SchoolClassPatch{
        .name = name, .startYear = 2024, .secondHalfStart = domain::DateTime::fromSeconds(1)});
  }));
  const fs::path backup = dir / "sicherung.vidaroradi";
  // The export runs while the database is open; it is closed only afterwards.
  waitFor(data::BackupService().exportBackup(db, source, backup));
  waitFor(db->close());
  return backup;
}

// Empty while the classes service is loading or failed, so callers poll until the names match.
std::vector<std::string> classNames(AppHarness& harness) {
  std::vector<std::string> names;
  const auto& value = harness.services().read(app::services::classes);
  if (value.isData()) {
    for (const auto& c : *value.value()) names.push_back(c.name);
  }
  return names;
}

// The files named vidaroradi.sqlite under "replaced".
std::vector<std::string> setAsideDatabases(const fs::path& dataDir) {
  // Returns file contents, not paths, so tests can compare bytes. It searches recursively because
  // the files are moved into a subfolder of "replaced", and it returns nothing when the folder
  // does not exist.
  std::vector<std::string> found;
  if (!fs::exists(dataDir / "replaced")) return found;
  for (const auto& entry : fs::recursive_directory_iterator(dataDir / "replaced")) {
    if (entry.path().filename() == "vidaroradi.sqlite") {
      found.push_back(data::readWholeFile(entry.path()));
    }
  }
  return found;
}

// The error screen names the problem. "Neu beginnen" asks first: declining leaves the file
// untouched, and confirming moves it aside byte for byte and starts with empty data.
TEST(DatabaseErrorScreen, ExplainsTheDamagedFileAndStartsOverOnlyAfterConfirmation) {
  AppHarness harness(damagedDatabase);
  const std::string file = (harness.dataDir() / "vidaroradi.sqlite").string();
  ASSERT_TRUE(waitUntil([] { return isShown("Die Daten konnten nicht geöffnet werden."); }));
  EXPECT_TRUE(isShown("Die Datendatei ist beschädigt oder stammt nicht von Vidaroradi."));
  EXPECT_TRUE(isShown("Sicherung einspielen…"));
  EXPECT_FALSE(isShown("Seitenleiste einklappen")) << "no shell in the error state";
  EXPECT_FALSE(isShown("Daten gesperrt"));

  // Declined: nothing moves.
  click("Neu beginnen");
  ASSERT_TRUE(waitUntil([&] { return openDialogs(harness.window()).size() == 1; }));
  auto& question = theDialog(harness.window());
  EXPECT_TRUE(hasLabel(question, "Neu beginnen?"));
  const auto texts = labelTexts(question);
  // Only the sentence's start and end are fixed; the subfolder name under "replaced/" between them
  // is not checked.
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const std::string& text) {
    return text.starts_with("Die Datei „" + file + "“ wird in den Ordner „replaced/") &&
           text.ends_with("“ verschoben. Danach beginnt Vidaroradi mit leeren Daten.");
  })) << "the confirmation names the file and the folder";
  auto confirm = buttonsWithin(question, "Neu beginnen");
  ASSERT_EQ(confirm.size(), 1u);
  EXPECT_TRUE(confirm.front()->get_style_context()->has_class("destructive"));
  clickWithin(question, "Abbrechen");
  // The pause gives any pending move time to happen before the file is compared.
  settleFor(std::chrono::milliseconds(200));
  EXPECT_EQ(data::readWholeFile(file), kDamaged);
  EXPECT_TRUE(isShown("Die Daten konnten nicht geöffnet werden."));

  // Confirmed: empty data, the damaged file kept byte for byte under "replaced".
  click("Neu beginnen");
  ASSERT_TRUE(waitUntil([&] { return openDialogs(harness.window()).size() == 1; }));
  clickWithin(theDialog(harness.window()), "Neu beginnen");
  ASSERT_TRUE(waitUntil([] { return isShown("Noch keine Klassen vorhanden."); }, kLong));
  EXPECT_TRUE(isShown("Seitenleiste einklappen"));
  // Exactly one file is set aside, and it equals the damaged bytes.
  EXPECT_EQ(setAsideDatabases(harness.dataDir()), std::vector<std::string>{kDamaged});
}

// Importing a backup from the error screen opens its data and sets the damaged file aside as well.
TEST(DatabaseErrorScreen, RestoresABackupInPlaceOfTheDamagedFile) {
  TempDir files;
  const fs::path backup = backupWithClass(files.path(), "7b");
  AppHarness harness(damagedDatabase);
  ASSERT_TRUE(waitUntil([] { return isShown("Die Daten konnten nicht geöffnet werden."); }));

  // The harness's file chooser answers the next open request with this path.
  harness.fileChooser().openAnswers.push_back(backup.string());
  click("Sicherung einspielen…");
  ASSERT_TRUE(waitUntil([&] { return openDialogs(harness.window()).size() == 1; }));
  clickWithin(theDialog(harness.window()), "Sicherung importieren");
  ASSERT_TRUE(waitUntil([&] { return classNames(harness) == std::vector<std::string>{"7b"}; }, kLong));
  EXPECT_TRUE(isShown("Seitenleiste einklappen"));
  EXPECT_EQ(setAsideDatabases(harness.dataDir()), std::vector<std::string>{kDamaged});
}

// The error state, not the unlock screen, with the German sentence first; the file's path
// and the engine's English words only behind "Technische Angaben"; nothing selected, the
// focus on the first way forward.
void expectErrorStateFor(const std::function<void(const fs::path&)>& prepare,
                         const std::string& sentence) {
  // Shared checks for every preparation that must lead to the error screen rather than the lock
  // screen.
  AppHarness harness(prepare);
  ASSERT_TRUE(waitUntil([] { return isShown("Die Daten konnten nicht geöffnet werden."); }));
  EXPECT_TRUE(isShown(sentence));
  EXPECT_TRUE(isShown("Sicherung einspielen…"));
  EXPECT_TRUE(isShown("Neu beginnen"));
  EXPECT_FALSE(isShown("Daten gesperrt"));
  const std::string file = (harness.dataDir() / "vidaroradi.sqlite").string();
  // What is on the screen: a collapsed expander keeps its content unmapped.
  auto onScreen = [&] {
    // Only mapped labels count, so the text inside a collapsed expander is treated as hidden.
    std::vector<std::string> texts;
    for (auto* label : descendantsOf<Gtk::Label>(harness.window())) {
      if (label->get_mapped()) texts.push_back(label->get_text());
    }
    return texts;
  };
  // True once any visible label contains the data file's full path.
  auto shownPath = [&] {
    for (const auto& text : onScreen()) {
      if (text.find(file) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_FALSE(shownPath()) << "the path waits behind the technical details: " << ::testing::PrintToString(onScreen());
  for (const auto& text : onScreen()) {
    // "Sie " catches formal address in any visible text.
    EXPECT_EQ(text.find("Sie "), std::string::npos) << "the program says du: " << text;
    EXPECT_EQ(text.find("database"), std::string::npos) << "the engine's English: " << text;
  }
  for (auto* label : descendantsOf<Gtk::Label>(harness.window())) {
    int start = 0;
    int end = 0;
    // get_selection_bounds answers false when the label has no selected text.
    EXPECT_FALSE(label->get_selection_bounds(start, end)) << label->get_text();
  }
  auto* focused = harness.window().get_focus();
  ASSERT_NE(focused, nullptr);
  EXPECT_EQ(focused, &get("Sicherung einspielen…"));

  // The expander is found as the ancestor of its own label.
  auto* details = ancestorOf<Gtk::Expander>(get("Technische Angaben"));
  ASSERT_NE(details, nullptr);
  details->set_expanded(true);
  settle();
  EXPECT_TRUE(shownPath());
  EXPECT_TRUE(isShown("Datei: " + file));
  // After expanding, the engine's message appears as a label starting with "Meldung: ".
  const auto labels = visibleLabelTexts();
  EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const std::string& text) {
    return text.starts_with("Meldung: ");
  }));
}

// The 13 bytes "SQLite format" end before a full header, so the file counts as damaged, not
// locked.
TEST(DatabaseErrorScreen, AFileShorterThanAHeaderIsDamagedNotLocked) {
  expectErrorStateFor(
      [](const fs::path& dir) { std::ofstream(dir / "vidaroradi.sqlite") << "SQLite format"; },
      "Die Datendatei ist beschädigt oder stammt nicht von Vidaroradi.");
}

// Random bytes that are no whole number of pages cannot be an encrypted file of ours.
TEST(DatabaseErrorScreen, RandomBytesAreDamagedNotLocked) {
  expectErrorStateFor(
      [](const fs::path& dir) {
        // 5000 bytes is not a multiple of 4096, unlike the 4096 and 8192 bytes used by the
        // password tests below.
        std::ofstream(dir / "vidaroradi.sqlite", std::ios::binary) << randomBytes(5000, 9);
      },
      "Die Datendatei ist beschädigt oder stammt nicht von Vidaroradi.");
}

// Random bytes in whole pages look like an encrypted file until a password fails: then
// "Passwort vergessen?" leads to the same ways forward as the error screen.
TEST(DatabaseErrorScreen, ForgottenPasswordStartsOverWithTheOldFileSetAside) {
  // One whole page of random bytes reaches the lock screen ("Daten gesperrt").
  const std::string bytes = randomBytes(4096, 13);
  AppHarness harness([&](const fs::path& dir) {
    std::ofstream(dir / "vidaroradi.sqlite", std::ios::binary) << bytes;
  });
  ASSERT_TRUE(waitUntil([] { return isShown("Daten gesperrt"); }));
  EXPECT_FALSE(isShown("Passwort vergessen?")) << "offered only after a failed attempt";
  EXPECT_FALSE(isShown("Neu beginnen"));

  typeText("Passwort", "geheim");
  pressEnter("Passwort");
  ASSERT_TRUE(waitUntil([] { return isShown("Falsches Passwort."); }, kLong));
  ASSERT_TRUE(isShown("Passwort vergessen?"));
  click("Passwort vergessen?");
  // The link disappears once used, and the recovery choices take its place with the focus on the
  // first one.
  EXPECT_FALSE(isShown("Passwort vergessen?"));
  EXPECT_TRUE(isShown("Sicherung einspielen…"));
  EXPECT_EQ(harness.window().get_focus(), &get("Sicherung einspielen…"));

  click("Neu beginnen");
  ASSERT_TRUE(waitUntil([&] { return openDialogs(harness.window()).size() == 1; }));
  clickWithin(theDialog(harness.window()), "Neu beginnen");
  ASSERT_TRUE(waitUntil([] { return isShown("Noch keine Klassen vorhanden."); }, kLong));
  EXPECT_FALSE(isShown("Daten gesperrt"));
  // The unreadable file is kept byte for byte, and the new data file is not encrypted.
  EXPECT_EQ(setAsideDatabases(harness.dataDir()), std::vector<std::string>{bytes})
      << "the old file kept byte for byte";
  EXPECT_FALSE(data::isEncryptedDatabaseFile(harness.dataDir() / "vidaroradi.sqlite"));
}

// An empty password also counts as a failed attempt and unlocks the recovery choices; a backup
// then restores normally.
TEST(DatabaseErrorScreen, ForgottenPasswordRestoresABackup) {
  TempDir files;
  const fs::path backup = backupWithClass(files.path(), "7b");
  AppHarness harness([](const fs::path& dir) {
    std::ofstream(dir / "vidaroradi.sqlite", std::ios::binary) << randomBytes(8192, 17);
  });
  ASSERT_TRUE(waitUntil([] { return isShown("Daten gesperrt"); }));
  typeText("Passwort", "");
  pressEnter("Passwort");
  ASSERT_TRUE(waitUntil([] { return isShown("Passwort vergessen?"); }, kLong));
  click("Passwort vergessen?");
  harness.fileChooser().openAnswers.push_back(backup.string());
  click("Sicherung einspielen…");
  ASSERT_TRUE(waitUntil([&] { return openDialogs(harness.window()).size() == 1; }));
  clickWithin(theDialog(harness.window()), "Sicherung importieren");
  ASSERT_TRUE(waitUntil([&] { return classNames(harness) == std::vector<std::string>{"7b"}; }, kLong));
  EXPECT_TRUE(isShown("Seitenleiste einklappen"));
  // Exactly one file is set aside: the locked one.
  EXPECT_EQ(setAsideDatabases(harness.dataDir()).size(), 1u);
}

// A symbolic link at the data file's place, pointing to a missing file, is refused.
TEST(DatabaseErrorScreen, ADanglingLinkIsRefusedAndNothingIsCreatedAtItsTarget) {
  TempDir elsewhere;
  expectErrorStateFor(
      [&](const fs::path& dir) {
        // The link's target lies in another temporary directory and never exists.
        fs::create_symlink(elsewhere.path() / "gone.sqlite", dir / "vidaroradi.sqlite");
      },
      "An der Stelle der Datendatei liegt keine gewöhnliche Datei, sondern zum Beispiel eine "
      "Verknüpfung. Vidaroradi schreibt nicht durch Verknüpfungen.");
  // Nothing was created through the link.
  EXPECT_FALSE(fs::exists(elsewhere.path() / "gone.sqlite"));
}

TEST(DatabaseErrorScreen, AFailedImportSaysSoAndKeepsTheOldDataOpen) {
  TempDir files;
  const fs::path backup = backupWithClass(files.path(), "7b");
  AppHarness harness;
  (void)waitFor(harness.services().read(app::services::classRepository)->create("8a", 2024));
  ASSERT_TRUE(waitUntil([&] { return classNames(harness) == std::vector<std::string>{"8a"}; }));
  harness.services().read(app::services::router)->go(app::Routes::settings);
  ASSERT_TRUE(waitUntil([] { return isShown("Datensicherung"); }));

  harness.fileChooser().openAnswers.push_back(backup.string());
  click("Sicherung importieren");
  ASSERT_TRUE(waitUntil([&] { return openDialogs(harness.window()).size() == 1; }));
  // The stick is pulled while the question is open: the file is read, then gone.
  fs::remove(backup);
  // Confirming after the file was removed makes the import fail.
  clickWithin(theDialog(harness.window()), "Sicherung importieren");
  ASSERT_TRUE(waitUntil([&] { return harness.toaster().showing(); }, kLong));
  // German, without the data directory's path; the engine's text is there on request.
  EXPECT_EQ(harness.toaster().text(),
            "Die Sicherung konnte nicht eingespielt werden. Die bisherigen Daten bleiben erhalten.");
  // The toast text leaves out the data directory's path; the engine's wording is only in detail().
  EXPECT_EQ(harness.toaster().text().find(harness.dataDir().string()), std::string::npos);
  EXPECT_FALSE(harness.toaster().detail().empty());
  EXPECT_TRUE(harness.toaster().isError());
  // The earlier data is still loaded after the failure.
  ASSERT_TRUE(waitUntil([&] { return classNames(harness) == std::vector<std::string>{"8a"}; }));
  EXPECT_TRUE(isShown("Seitenleiste einklappen"));
  // A failed import sets no file aside.
  EXPECT_TRUE(setAsideDatabases(harness.dataDir()).empty());
}

}  // namespace
}  // namespace vidaroradi::testing::ui
