// The password card and dialog: setting, changing and removing the password, each checked by
// starting the program again on the same data.

#include <gtest/gtest.h>

#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <fstream>

#include "app/app_services.h"
#include "app/router/routes.h"
#include "app/views/toaster.h"
#include "features/settings/password_dialog.h"
#include "support/temp_dir.h"
#include "ui/support/app_harness.h"
#include "ui/support/tree.h"
#include "ui/support/wait.h"
#include "ui/support/widgets.h"
#include "ui/support/within.h"

namespace vidaroradi::testing::ui {
namespace {

// The password holds a blank, so the check at 168 can show that a trailing blank makes the
// repetition differ instead of being trimmed away.
constexpr const char* kPassword = "Kreide 42";
// The card shows this status line or the next one, so finding one of them tells whether the data
// are encrypted.
constexpr const char* kNotEncrypted = "Kein Passwort gesetzt. Die Daten sind nicht verschlüsselt.";
constexpr const char* kEncrypted = "Die Daten sind verschlüsselt. Beim Start wird das Passwort abgefragt.";
// The set and change dialogs show this warning; the remove dialog does not, as checked at 213.
constexpr const char* kWarning =
    "Ohne das Passwort lassen sich die Daten nicht mehr öffnen. Es kann nicht wiederhergestellt werden.";

// The router switches to the settings page and settle() lets that change be processed. The helper
// then waits for the card's "Passwort" heading. An ASSERT failing here returns from this helper
// only, so the calling test runs on.
void openSettings(AppHarness& harness) {
  harness.services().read(app::services::router)->go(app::Routes::settings);
  settle();
  ASSERT_TRUE(waitUntil([] { return isShown("Passwort"); }));
}

// Only a file that is not encrypted starts with the 16-byte SQLite header. A missing or shorter
// file leaves zeros in head, so it counts as not plain.
bool fileIsPlain(AppHarness& harness) {
  std::ifstream in(harness.dataDir() / "vidaroradi.sqlite", std::ios::binary);
  std::string head(16, '\0');
  in.read(head.data(), 16);
  return head == std::string("SQLite format 3\0", 16);
}

// theDialog yields the window's open dialog. The cast throws when that dialog is another kind, so
// the test fails with a message instead of using a null pointer.
features::PasswordDialog& passwordDialog(AppHarness& harness) {
  auto* dialog = dynamic_cast<features::PasswordDialog*>(&theDialog(harness.window()));
  if (!dialog) throw std::runtime_error("The open dialog is no password dialog");
  return *dialog;
}

// A restarted program with a password set opens locked. This types into the field named
// "Passwort", presses "Entsperren" and waits until "Einstellungen" is shown before returning.
void unlock(const std::string& password) {
  ASSERT_TRUE(waitUntil([] { return isShown("Daten gesperrt"); }));
  typeText("Passwort", password);
  click("Entsperren");
  ASSERT_TRUE(waitUntil([] { return isShown("Einstellungen"); }));
}

// home outlives every block, so each new harness starts on the data the block before left: set,
// change, remove, then a plain start.
TEST(Password, SetChangeAndRemoveAcrossRestarts) {
  TempDir home;
  {
    AppHarness harness(home.path(), {});
    openSettings(harness);
    EXPECT_TRUE(isShown(kNotEncrypted));
    EXPECT_FALSE(isShown("Passwort ändern"));
    EXPECT_FALSE(isShown("Passwort entfernen"));

    click("Passwort festlegen");
    auto& dialog = passwordDialog(harness);
    // Setting a first password has no current password to check, so the dialog has no current
    // field and the new field takes focus.
    EXPECT_EQ(dialog.currentField(), nullptr);
    EXPECT_FALSE(isShown("Aktuelles Passwort"));
    EXPECT_TRUE(hasLabel(dialog, kWarning));
    EXPECT_TRUE(dialog.newField()->is_focus());
    EXPECT_EQ(dialog.newField()->get_invisible_char(), U'•');
    EXPECT_FALSE(dialog.newField()->get_visibility());

    // Validation in order; the line stays until another check replaces it.
    clickWithin(dialog, "Passwort festlegen");
    // An empty new password is the first check, made before the fields are compared.
    EXPECT_EQ(dialog.error(), "Bitte ein Passwort eingeben.");
    typeText("Neues Passwort", kPassword);
    typeText("Neues Passwort wiederholen", "Kreide 42 ");  // a blank counts
    // Enter in the repeat field submits like the dialog's button and reaches the second check.
    pressEnter("Neues Passwort wiederholen");
    EXPECT_EQ(dialog.error(), "Die Passwörter stimmen nicht überein.");
    typeText("Neues Passwort wiederholen", kPassword);
    clickWithin(dialog, "Passwort festlegen");
    // The dialog closes only after the password has been set, which happens asynchronously.
    ASSERT_TRUE(waitUntil([&] { return openDialogs(harness.window()).empty(); }));
    EXPECT_EQ(harness.toaster().text(), "Passwort festgelegt");
    ASSERT_TRUE(waitUntil([] { return isShown(kEncrypted); }));
    EXPECT_TRUE(isShown("Passwort ändern"));
    EXPECT_TRUE(isShown("Passwort entfernen"));
    // Once encrypted, the file no longer begins with the SQLite header.
    EXPECT_FALSE(fileIsPlain(harness));
    // The running program stays open.
    EXPECT_TRUE(isShown("Einstellungen"));
  }
  {
    // Started again: locked. A wrong current password fails even with the new fields empty.
    AppHarness harness(home.path(), {});
    unlock(kPassword);
    openSettings(harness);
    click("Passwort ändern");
    auto& dialog = passwordDialog(harness);
    // Changing needs the current password, so that field exists and gets the focus first.
    ASSERT_NE(dialog.currentField(), nullptr);
    EXPECT_TRUE(dialog.currentField()->is_focus());
    EXPECT_TRUE(hasLabel(dialog, kWarning));
    typeText("Aktuelles Passwort", "falsch");
    clickWithin(dialog, "Passwort ändern");
    // The wrong current password is rejected before the empty new fields are looked at, and no
    // toast appears.
    EXPECT_EQ(dialog.error(), "Falsches Passwort.");
    EXPECT_FALSE(harness.toaster().showing());

    // The right one, and a new password.
    typeText("Aktuelles Passwort", kPassword);
    typeText("Neues Passwort", "Tafel");
    typeText("Neues Passwort wiederholen", "Tafel");
    clickWithin(dialog, "Passwort ändern");
    ASSERT_TRUE(waitUntil([&] { return openDialogs(harness.window()).empty(); }));
    EXPECT_EQ(harness.toaster().text(), "Passwort geändert");
  }
  {
    AppHarness harness(home.path(), {});
    unlock("Tafel");
    openSettings(harness);
    click("Passwort entfernen");
    auto& dialog = passwordDialog(harness);
    // Removing asks only for the current password, so the dialog has no new field and no warning.
    EXPECT_EQ(dialog.newField(), nullptr);
    EXPECT_FALSE(isShown("Neues Passwort"));
    EXPECT_FALSE(hasLabel(dialog, kWarning));
    auto confirm = buttonsWithin(dialog, "Passwort entfernen");
    ASSERT_EQ(confirm.size(), 1u);
    // The confirming button carries the "destructive" style class.
    EXPECT_TRUE(confirm.front()->get_style_context()->has_class("destructive"));
    typeText("Aktuelles Passwort", "Tafel");
    // Enter in the current field confirms the removal without a click.
    pressEnter("Aktuelles Passwort");
    ASSERT_TRUE(waitUntil([&] { return openDialogs(harness.window()).empty(); }));
    EXPECT_EQ(harness.toaster().text(), "Passwort entfernt");
    ASSERT_TRUE(waitUntil([] { return isShown(kNotEncrypted); }));
    EXPECT_TRUE(isShown("Passwort festlegen"));
    // After removal the file is written without encryption again and starts with the plain header.
    EXPECT_TRUE(fileIsPlain(harness));
  }
  {
    // Opens without asking.
    AppHarness harness(home.path(), {});
    // With no password left, the program goes straight to the empty class list and skips the
    // unlock screen.
    ASSERT_TRUE(waitUntil([] { return isShown("Noch keine Klassen vorhanden."); }));
    EXPECT_FALSE(isShown("Daten gesperrt"));
  }
}

// Each field carries its name above it, the repetition is compared while it is typed, and
// the field at fault is marked.
TEST(Password, LabelsItsFieldsAndSaysAtOnceWhenTheTwoDiffer) {
  AppHarness harness;
  openSettings(harness);
  click("Passwort festlegen");
  auto& dialog = passwordDialog(harness);
  for (const char* name : {"Neues Passwort", "Neues Passwort wiederholen"}) {
    bool labelled = false;
    for (auto* label : descendantsOf<Gtk::Label>(dialog)) {
      labelled = labelled || (label->get_text() == name && label->is_visible());
    }
    EXPECT_TRUE(labelled) << name << " is shown above its field";
  }
  typeText("Neues Passwort", kPassword);
  typeText("Neues Passwort wiederholen", "Kreide");  // typed along: nothing yet
  EXPECT_EQ(dialog.error(), std::nullopt);
  // "Kreidx" stops being a prefix of "Kreide 42" at its sixth character, so the mismatch is
  // reported while typing, before any submit.
  typeText("Neues Passwort wiederholen", "Kreidx");
  EXPECT_EQ(dialog.error(), "Die Passwörter stimmen nicht überein.") << "said before submitting";
  // The repeat field is marked with the "error" style class while the two fields differ.
  EXPECT_TRUE(dialog.repeatField()->get_style_context()->has_class("error"));
  typeText("Neues Passwort wiederholen", kPassword);
  EXPECT_EQ(dialog.error(), std::nullopt) << "taken back once they match";
  EXPECT_FALSE(dialog.repeatField()->get_style_context()->has_class("error"));
  // "Kreide 42!" starts with the new password but is longer, and that still counts as a mismatch.
  typeText("Neues Passwort wiederholen", "Kreide 42!");
  EXPECT_EQ(dialog.error(), "Die Passwörter stimmen nicht überein.") << "longer than the new one";
  // Cancelling closes the dialog again before the harness is destroyed.
  clickWithin(dialog, "Abbrechen");
}

// The first harness only sets the password. The second starts locked, unlocks and opens the remove
// dialog to try a wrong current password.
TEST(Password, AWrongCurrentPasswordMarksItsField) {
  TempDir home;
  {
    AppHarness harness(home.path(), {});
    openSettings(harness);
    click("Passwort festlegen");
    typeText("Neues Passwort", kPassword);
    typeText("Neues Passwort wiederholen", kPassword);
    clickWithin(passwordDialog(harness), "Passwort festlegen");
    ASSERT_TRUE(waitUntil([&] { return openDialogs(harness.window()).empty(); }));
  }
  AppHarness harness(home.path(), {});
  unlock(kPassword);
  openSettings(harness);
  click("Passwort entfernen");
  auto& dialog = passwordDialog(harness);
  typeText("Aktuelles Passwort", "falsch");
  pressEnter("Aktuelles Passwort");
  EXPECT_EQ(dialog.error(), "Falsches Passwort.");
  // The field at fault gets the "error" class and keeps the focus, so the user can retype at once.
  EXPECT_TRUE(dialog.currentField()->get_style_context()->has_class("error"));
  EXPECT_TRUE(dialog.currentField()->is_focus());
  clickWithin(dialog, "Abbrechen");
}

// Both fields are filled with matching values before cancelling, yet the status line and the plain
// file header stay as they were.
TEST(Password, CancellingChangesNothing) {
  AppHarness harness;
  openSettings(harness);
  click("Passwort festlegen");
  typeText("Neues Passwort", kPassword);
  typeText("Neues Passwort wiederholen", kPassword);
  clickWithin(passwordDialog(harness), "Abbrechen");
  ASSERT_TRUE(waitUntil([&] { return openDialogs(harness.window()).empty(); }));
  EXPECT_TRUE(isShown(kNotEncrypted));
  EXPECT_TRUE(fileIsPlain(harness));
}

}  // namespace
}  // namespace vidaroradi::testing::ui
