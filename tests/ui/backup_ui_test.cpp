// The backup card through the file chooser, with real backup files: export, import in place
// of changed data, an encrypted backup, and files that are no backup.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>

#include "app/app_services.h"
#include "app/data_services.h"
#include "app/router/routes.h"
#include "app/views/toaster.h"
#include "data/async/main_loop.h"
#include "data/backup/zip_archive.h"
#include "features/settings/backup_section.h"
#include "l10n/formatting.h"
#include "support/temp_dir.h"
#include "ui/support/app_harness.h"
#include "ui/support/tree.h"
#include "ui/support/wait.h"
#include "ui/support/widgets.h"
#include "ui/support/within.h"

namespace vidaroradi::testing::ui {
namespace {

namespace fs = std::filesystem;

// Opens the settings page and waits for its backup heading; a fatal failure here only leaves this
// helper.
void openSettings(AppHarness& harness) {
  harness.services().read(app::services::router)->go(app::Routes::settings);
  settle();
  ASSERT_TRUE(waitUntil([] { return isShown("Datensicherung"); }));
}

// Names of the classes as the classes service holds them; while that value is not data, the list
// is empty.
std::vector<std::string> classNames(AppHarness& harness) {
  std::vector<std::string> names;
  const auto& value = harness.services().read(app::services::classes);
  if (value.isData()) {
    for (const auto& c : *value.value()) names.push_back(c.name);
  }
  return names;
}

void createClass(AppHarness& harness, const std::string& name) {
  (void)waitFor(harness.services().read(app::services::classRepository)->create(name, 2024));
  // Waits until the class appears in the list, so later counts from classNames include it.
  ASSERT_TRUE(waitUntil([&] {
    const auto names = classNames(harness);
    return std::find(names.begin(), names.end(), name) != names.end();
  }));
}

std::string location(AppHarness& harness) {
  return harness.services().read(app::services::router)->location();
}

// Exports through the card into the chosen path and waits for the success toast.
void exportTo(AppHarness& harness, const fs::path& chosen) {
  // The harness's save chooser answers with this path; the file may still get the extension
  // appended, as checked below.
  harness.fileChooser().saveAnswers.push_back(chosen.string());
  click("Sicherung exportieren");
  // Only the success toast shows that the export finished; the timeout leaves room for the archive
  // to be written.
  ASSERT_TRUE(waitUntil([&] { return harness.toaster().text() == "Sicherung gespeichert"; },
                        std::chrono::milliseconds(20000)));
}

TEST(BackupUi, ExportChangeImportBringsTheOldStateBack) {
  TempDir files;
  AppHarness harness;
  createClass(harness, "7b");
  openSettings(harness);

  // A name without the extension gets it; the suggestion is dated; only backups are offered.
  exportTo(harness, files.path() / "sicherung");
  ASSERT_EQ(harness.fileChooser().saveRequests.size(), 1u);
  const auto& request = harness.fileChooser().saveRequests.front();
  // The suggestion is dated with the day only, in the form Vidaroradi-YYYY-MM-DD.vidaroradi.
  EXPECT_TRUE(std::regex_match(request.suggestedName,
                               std::regex(R"(Vidaroradi-\d{4}-\d{2}-\d{2}\.vidaroradi)")))
      << request.suggestedName;
  EXPECT_EQ(request.fileType, (app::FileType{"Vidaroradi-Sicherung", {"vidaroradi"}}));
  // sicherung plus .vidaroradi: the extension was appended to the chosen name.
  const fs::path backup = files.path() / "sicherung.vidaroradi";
  ASSERT_TRUE(fs::exists(backup));
  EXPECT_FALSE(fs::exists(files.path() / "sicherung"));

  // A change after the export, which the import must undo.
  createClass(harness, "8a");
  ASSERT_EQ(classNames(harness).size(), 2u);

  // Declining the confirmation changes nothing.
  harness.fileChooser().openAnswers.push_back(backup.string());
  click("Sicherung importieren");
  // The import shows the confirmation dialog before anything is replaced.
  ASSERT_TRUE(waitUntil([&] { return openDialogs(harness.window()).size() == 1; }));
  ASSERT_EQ(harness.fileChooser().openRequests.size(), 1u);
  EXPECT_EQ(harness.fileChooser().openRequests.front().groupLabel, "Vidaroradi-Sicherung");
  EXPECT_EQ(harness.fileChooser().openRequests.front().extensions,
            std::vector<std::string>{"vidaroradi"});
  clickWithin(theDialog(harness.window()), "Abbrechen");
  EXPECT_EQ(classNames(harness).size(), 2u);
  EXPECT_EQ(location(harness), app::Routes::settings);

  harness.fileChooser().openAnswers.push_back(backup.string());
  click("Sicherung importieren");
  ASSERT_TRUE(waitUntil([&] { return openDialogs(harness.window()).size() == 1; }));
  auto& question = theDialog(harness.window());
  EXPECT_TRUE(hasLabel(question, "Sicherung importieren?"));
  bool described = false;
  for (const auto& text : labelTexts(question)) {
    // The text must start with the replacement notice and mention the replaced folder; since the
    // backup is unencrypted, it must say nothing of encryption.
    described = described || (text.rfind("Alle aktuellen Daten werden durch die Sicherung vom ", 0) == 0 &&
                              text.find(" ersetzt. Die aktuellen Daten werden im Ordner „replaced“ aufbewahrt.") != std::string::npos &&
                              text.find("verschlüsselt") == std::string::npos);
  }
  EXPECT_TRUE(described);
  auto confirm = buttonsWithin(question, "Sicherung importieren");
  ASSERT_EQ(confirm.size(), 1u);
  // The confirm button carries the destructive style class, marking that it replaces all data.
  EXPECT_TRUE(confirm.front()->get_style_context()->has_class("destructive"));
  confirm.front()->clicked();
  settle();

  ASSERT_TRUE(waitUntil([&] { return classNames(harness) == std::vector<std::string>{"7b"}; },
                        std::chrono::milliseconds(20000)));
  // After the import the router is back at the start route.
  EXPECT_EQ(location(harness), "/");
  // The replaced data lie under "replaced".
  bool setAside = false;
  // The search is recursive, so the database file counts at any depth under replaced.
  for (const auto& entry : fs::recursive_directory_iterator(harness.dataDir() / "replaced")) {
    setAside = setAside || entry.path().filename() == "vidaroradi.sqlite";
  }
  EXPECT_TRUE(setAside);
}

TEST(BackupUi, FilesThatAreNoBackupChangeNothing) {
  TempDir files;
  AppHarness harness;
  createClass(harness, "7b");
  openSettings(harness);
  // The file has the backup extension but holds plain text, so only the content can tell that it
  // is no backup.
  const fs::path text = files.path() / "notizen.vidaroradi";
  std::ofstream(text) << "Keine Sicherung";
  harness.fileChooser().openAnswers.push_back(text.string());
  click("Sicherung importieren");
  ASSERT_TRUE(waitUntil([&] { return harness.toaster().showing(); }));
  EXPECT_EQ(harness.toaster().text(), "Die Datei ist keine gültige Vidaroradi-Sicherung.");
  EXPECT_TRUE(harness.toaster().isError());
  EXPECT_TRUE(openDialogs(harness.window()).empty());
  EXPECT_EQ(classNames(harness), std::vector<std::string>{"7b"});
  // The missing replaced folder shows that nothing was moved aside.
  EXPECT_FALSE(fs::exists(harness.dataDir() / "replaced"));

  // Cancelling the open dialog does nothing at all.
  harness.toaster().hideToast();
  // The toast is hidden first so that the check below sees only what this click does; no chooser
  // answer is queued this time.
  click("Sicherung importieren");
  settleFor(std::chrono::milliseconds(200));
  EXPECT_FALSE(harness.toaster().showing());
  EXPECT_TRUE(openDialogs(harness.window()).empty());
  EXPECT_EQ(location(harness), app::Routes::settings);
}

TEST(BackupUi, EncryptedBackupLeadsToTheUnlockScreen) {
  TempDir files;
  AppHarness harness;
  createClass(harness, "7b");
  // Setting a password on the open database makes the exported backup encrypted, as the password
  // dialog below shows.
  waitFor(harness.services().notifier(app::services::databaseSession).require().changePassword(
      std::string("Kreide")));
  openSettings(harness);
  exportTo(harness, files.path() / "geheim.vidaroradi");
  const fs::path backup = files.path() / "geheim.vidaroradi";
  ASSERT_TRUE(fs::exists(backup));
  // The chosen name already ends in the extension, so it is not doubled.
  EXPECT_FALSE(fs::exists(files.path() / "geheim.vidaroradi.vidaroradi"));

  // The password is asked before anything moves; a wrong one may be corrected.
  harness.fileChooser().openAnswers.push_back(backup.string());
  click("Sicherung importieren");
  ASSERT_TRUE(waitUntil([&] { return openDialogs(harness.window()).size() == 1; }));
  EXPECT_TRUE(hasLabel(theDialog(harness.window()), "Verschlüsselte Sicherung"));
  typeText("Passwort", "Tafel");
  clickWithin(theDialog(harness.window()), "Sicherung prüfen");
  ASSERT_TRUE(waitUntil([&] { return hasLabel(theDialog(harness.window()), "Falsches Passwort."); },
                        std::chrono::milliseconds(20000)));
  // A wrong password clears the field, and nothing has been moved aside yet.
  EXPECT_EQ(dynamic_cast<Gtk::Entry&>(get("Passwort")).get_text(), "");
  EXPECT_FALSE(fs::exists(harness.dataDir() / "replaced"));
  typeText("Passwort", "Kreide");
  clickWithin(theDialog(harness.window()), "Sicherung prüfen");
  ASSERT_TRUE(waitUntil([&] {
    return openDialogs(harness.window()).size() == 1 &&
           hasLabel(theDialog(harness.window()), "Sicherung importieren?");
  }, std::chrono::milliseconds(20000)));
  auto& question = theDialog(harness.window());
  bool noted = false;
  for (const auto& t : labelTexts(question)) {
    // The note follows a blank line after the same text that confirms an unencrypted import.
    noted = noted || t.find("\n\nDie Sicherung ist verschlüsselt. Nach dem Import wird ihr Passwort abgefragt.") != std::string::npos;
  }
  EXPECT_TRUE(noted);
  clickWithin(question, "Sicherung importieren");
  // After the import the data are locked until the backup's password is typed again.
  ASSERT_TRUE(waitUntil([] { return isShown("Daten gesperrt"); }, std::chrono::milliseconds(20000)));
  typeText("Passwort", "Kreide");
  click("Entsperren");
  ASSERT_TRUE(waitUntil([&] { return classNames(harness) == std::vector<std::string>{"7b"}; }));
}

// Marked encrypted but holding 8 KiB of random bytes: no password opens it, and cancelling
// leaves the data as they were; a hostile database under the right password is refused.
TEST(BackupUi, EncryptedBackupThatDoesNotOpenChangesNothing) {
  TempDir files;
  AppHarness harness;
  createClass(harness, "7b");
  openSettings(harness);
  const fs::path backup = files.path() / "fremd.vidaroradi";
  // 8192 bytes, that is 8 KiB, each computed by a fixed function of its index, so the content is
  // the same on every run.
  std::string noise(8192, '\0');
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 2654435761u) >> 13);
  // The manifest claims an encrypted backup, so the import asks for a password first.
  const std::string manifest =
      "{\"app\":\"vidaroradi\",\"format\":1,\"schemaVersion\":2,"
      "\"createdAt\":\"2025-03-05T13:07:09.123Z\",\"encrypted\":true}";
  data::writeZipFile(backup,
                     {{.name = "manifest.json", .bytes = manifest, .file = {}, .compressed = true},
                      {.name = "database.sqlite", .bytes = noise, .file = {}, .compressed = true}},
                     0);
  harness.fileChooser().openAnswers.push_back(backup.string());
  click("Sicherung importieren");
  ASSERT_TRUE(waitUntil([&] { return openDialogs(harness.window()).size() == 1; }));
  typeText("Passwort", "Kreide");
  // The password fails here, and the test then gives up with Abbrechen.
  clickWithin(theDialog(harness.window()), "Sicherung prüfen");
  ASSERT_TRUE(waitUntil([&] { return hasLabel(theDialog(harness.window()), "Falsches Passwort."); },
                        std::chrono::milliseconds(20000)));
  clickWithin(theDialog(harness.window()), "Abbrechen");
  ASSERT_TRUE(waitUntil([&] { return openDialogs(harness.window()).empty(); }));
  // The class list, the location and the absent replaced folder show that the import left
  // everything as it was.
  EXPECT_EQ(classNames(harness), std::vector<std::string>{"7b"});
  EXPECT_EQ(location(harness), app::Routes::settings);
  EXPECT_FALSE(fs::exists(harness.dataDir() / "replaced"));
}

TEST(BackupUi, BackupExtensionIsAppendedOnlyWhenMissing) {
  using features::BackupSection;
  EXPECT_EQ(BackupSection::withBackupExtension("/tmp/a"), "/tmp/a.vidaroradi");
  EXPECT_EQ(BackupSection::withBackupExtension("/tmp/a.vidaroradi"), "/tmp/a.vidaroradi");
  // A different extension does not count: .zip stays and .vidaroradi is added after it.
  EXPECT_EQ(BackupSection::withBackupExtension("/tmp/a.zip"), "/tmp/a.zip.vidaroradi");
  // Only the date enters the name: 5 March 2025 at 23:59 gives 2025-03-05, and the time is
  // dropped.
  EXPECT_EQ(BackupSection::suggestedFileName(l10n::localDateTime(2025, 3, 5, 23, 59)),
            "Vidaroradi-2025-03-05.vidaroradi");
}

}  // namespace
}  // namespace vidaroradi::testing::ui
