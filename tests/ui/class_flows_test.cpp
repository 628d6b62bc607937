// Creating, editing, copying and deleting a class through the screens, with the sidebar
// following every change.

#include <gtest/gtest.h>

#include <gtkmm/button.h>

#include "app/app_services.h"
#include "app/nav_item.h"
#include "app/router/routes.h"
#include "app/views/toaster.h"
#include "features/classes/class_dialog.h"
#include "features/classes/start_screen.h"
#include "l10n/formatting.h"
#include "data/checkpoints/checkpoint_service.h"
#include "ui/support/app_harness.h"
#include "ui/support/tree.h"
#include "ui/support/wait.h"
#include "ui/support/widgets.h"

namespace vidaroradi::testing::ui {
namespace {

// The router's current path, e.g. "/" or "/classes/<id>".
std::string location(AppHarness& harness) {
  return harness.services().read(app::services::router)->location();
}

// The sidebar entries of the classes, as NavItems (the fixed entries have icons).
std::vector<app::NavItem*> classEntries(AppHarness& harness) {
  std::vector<app::NavItem*> entries;
  for (auto* item : descendantsOf<app::NavItem>(harness.root())) {
    // Entries without an icon name are the class entries; the fixed entries carry icons.
    if (!item->content().iconName) entries.push_back(item);
  }
  return entries;
}

// Clicks the first button under root whose accessible name equals name, then settles. It returns
// after that first match; with no match it records a test failure.
void clickInside(Gtk::Widget& root, const std::string& name) {
  for (auto* button : descendantsOf<Gtk::Button>(root)) {
    if (button->get_accessible()->get_name() == name) {
      button->clicked();
      settle();
      return;
    }
  }
  FAIL() << "no button " << name;
}

// One class's whole life through the UI. Each step waits for the asynchronous write before
// checking the router location and the sidebar.
TEST(ClassFlows, CreateEditCopyAndDeleteAClass) {
  AppHarness harness;
  ASSERT_TRUE(waitUntil([] { return isShown("Noch keine Klassen vorhanden."); }));
  // The expected school year comes from the real system clock through the dialog's own rule, so
  // the test passes on any day.
  const int year = features::ClassDialog::defaultStartYear(data::CheckpointService::systemNow());

  // Create from the start screen: the new class opens and the sidebar lists it.
  auto* start = ancestorOf<features::StartScreen>(get("Wähle links eine Klasse aus oder lege eine neue an."));
  // The start screen is found as the ancestor of its hint label, so the click below hits the start
  // screen's own "Neue Klasse" button.
  ASSERT_NE(start, nullptr);
  clickInside(*start, "Neue Klasse");
  ASSERT_EQ(openDialogs(harness.window()).size(), 1u);
  click("Anlegen");  // a blank name keeps the dialog open
  EXPECT_TRUE(isShown("Bitte einen Namen eingeben."));
  // The name is typed with surrounding blanks; the sidebar must show it trimmed to "7b".
  typeText("Name", "  7b ");
  click("Anlegen");
  ASSERT_TRUE(waitUntil([&] { return location(harness).starts_with("/classes/"); }));
  // Kept so that later steps can check that editing stays on this class and that copying navigates
  // away from it.
  const std::string firstClass = location(harness);
  ASSERT_TRUE(waitUntil([&] { return classEntries(harness).size() == 1; }));
  EXPECT_EQ(classEntries(harness)[0]->content().label, "7b");
  EXPECT_EQ(classEntries(harness)[0]->content().subtitle, l10n::formatSchoolYear(year));
  EXPECT_TRUE(classEntries(harness)[0]->selected());
  EXPECT_TRUE(isShown("Schuljahr " + l10n::formatSchoolYear(year)));
  EXPECT_TRUE(isShown("Noch keine Schüler in dieser Klasse."));

  // Edit: the new name in the header and the sidebar.
  click("Bearbeiten");
  typeText("Name", "7c");
  click("Speichern");
  ASSERT_TRUE(waitUntil([&] {
    return classEntries(harness).size() == 1 && classEntries(harness)[0]->content().label == "7c";
  }));
  EXPECT_EQ(labelText("7c"), "7c");
  // The old name must be gone everywhere, including the header and the sidebar.
  EXPECT_FALSE(isShown("7b"));
  EXPECT_EQ(location(harness), firstClass);

  // Copy into the next school year: the toast, and the copy opens.
  click("Neues Schuljahr");
  // The copy dialog's title names the source class.
  EXPECT_TRUE(isShown("„7c“ für das nächste Schuljahr kopieren"));
  typeText("Name", "8c");
  click("Anlegen");
  ASSERT_TRUE(waitUntil([&] { return harness.toaster().showing(); }));
  EXPECT_EQ(harness.toaster().text(),
            "Klasse kopiert. Schüler, Fächer und Bereiche wurden übernommen.");
  ASSERT_TRUE(waitUntil([&] { return location(harness) != firstClass; }));
  ASSERT_TRUE(waitUntil([&] { return classEntries(harness).size() == 2; }));
  // The copy's header shows the school year after the default one.
  EXPECT_TRUE(isShown("Schuljahr " + l10n::formatSchoolYear(year + 1)));
  std::vector<std::string> listed;
  for (auto* e : classEntries(harness)) listed.push_back(e->content().label);
  EXPECT_EQ(listed, (std::vector<std::string>{"8c", "7c"}));  // newest school year first

  // Delete the copy: back at "/" with the toast.
  click("Klasse löschen");
  EXPECT_TRUE(isShown("Klasse „8c“ löschen?"));
  click("Löschen");
  // Deleting the open class navigates back to "/".
  ASSERT_TRUE(waitUntil([&] { return location(harness) == "/"; }));
  ASSERT_TRUE(waitUntil([&] { return harness.toaster().text() == "Klasse gelöscht"; }));
  ASSERT_TRUE(waitUntil([&] { return classEntries(harness).size() == 1; }));
  // The first class remains, so the empty-state message must not return.
  EXPECT_FALSE(isShown("Noch keine Klassen vorhanden."));
}

// The class entry stays selected on a sub-page of its class, here an exam page, and loses the
// selection to "Einstellungen" on the settings page.
TEST(ClassFlows, SidebarMarksTheOpenClassOnItsSubPagesOnly) {
  AppHarness harness;
  ASSERT_TRUE(waitUntil([] { return isShown("Noch keine Klassen vorhanden."); }));
  click("Neue Klasse");
  typeText("Name", "5a");
  click("Anlegen");
  ASSERT_TRUE(waitUntil([&] { return classEntries(harness).size() == 1; }));
  // The class id is parsed from the current "/classes/..." path. ASSERT stops the test before *id
  // is used if parsing failed.
  const auto id = app::classIdFromPath(location(harness));
  ASSERT_TRUE(id);
  auto router = harness.services().read(app::services::router);

  router->go(app::Routes::exam(*id, 3));
  settle();
  EXPECT_TRUE(classEntries(harness)[0]->selected());
  router->go(app::Routes::settings);
  settle();
  EXPECT_FALSE(classEntries(harness)[0]->selected());
  bool settingsSelected = false;
  // If several entries carried this label, the last one would decide.
  for (auto* item : descendantsOf<app::NavItem>(harness.root())) {
    if (item->content().label == "Einstellungen") settingsSelected = item->selected();
  }
  EXPECT_TRUE(settingsSelected);

  // A class that does not exist.
  router->go(app::Routes::schoolClass(*id + 100));
  // An id 100 above the only existing one names no class, and the page says so instead of showing
  // data.
  ASSERT_TRUE(waitUntil([] { return isShown("Diese Klasse existiert nicht mehr."); }));
}

}  // namespace
}  // namespace vidaroradi::testing::ui
