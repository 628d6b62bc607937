// The checkpoints page of a class and the deleted-classes page: creating, restoring and
// deleting checkpoints, and bringing a deleted class back.

#include <gtest/gtest.h>

#include <algorithm>

#include "app/app_services.h"
#include "app/data_services.h"
#include "app/router/routes.h"
#include "app/views/toaster.h"
#include "data/async/main_loop.h"
#include "features/checkpoints/checkpoint_tile.h"
#include "features/checkpoints/checkpoints_screen.h"
#include "ui/support/app_harness.h"
#include "ui/support/tree.h"
#include "ui/support/wait.h"
#include "ui/support/widgets.h"
#include "ui/support/within.h"

namespace vidaroradi::testing::ui {
namespace {

std::string location(AppHarness& harness) {
  return harness.services().read(app::services::router)->location();
}

// Navigates, then runs the ready main loop work before the caller looks at the page.
void go(AppHarness& harness, const std::string& path) {
  harness.services().read(app::services::router)->go(path);
  settle();
}

// Returns the id of the new class as the repository's create call yields it.
std::int64_t createClass(AppHarness& harness, const std::string& name, int startYear) {
  return waitFor(harness.services().read(app::services::classRepository)->create(name, startYear));
}

// All checkpoint tiles currently in the window's widget tree.
std::vector<features::CheckpointTile*> tiles(AppHarness& harness) {
  return descendantsOf<features::CheckpointTile>(harness.root());
}

// The kind lines of the tiles, top to bottom.
std::vector<std::string> kinds(AppHarness& harness) {
  std::vector<std::string> lines;
  for (auto* tile : tiles(harness)) lines.push_back(features::CheckpointTile::kindText(tile->info()));
  return lines;
}

TEST(Checkpoints, CreateRestoreAndDeleteOnTheClassPage) {
  AppHarness harness;
  const auto classId = createClass(harness, "7b", 2024);
  go(harness, app::Routes::checkpoints(classId));
  // A new class has no checkpoints yet.
  ASSERT_TRUE(waitUntil([] { return isShown("Noch keine Sicherungspunkte."); }));
  EXPECT_TRUE(isShown("Vor der ersten Änderung pro Sitzung wird automatisch ein Sicherungspunkt angelegt."));
  // The subtitle and the button back to the class carry the class's name.
  auto screens = descendantsOf<features::CheckpointsScreen>(harness.root());
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_TRUE(hasLabel(*screens.front(), "7b"));
  ASSERT_EQ(buttonsWithin(*screens.front(), "7b").size(), 1u);
  // Exactly one button within the screen matches 7b, so the click is unambiguous, and it leads to
  // the class page.
  clickWithin(*screens.front(), "7b");
  EXPECT_EQ(location(harness), app::Routes::schoolClass(classId));
  go(harness, app::Routes::checkpoints(classId));
  ASSERT_TRUE(waitUntil([] { return isShown("Noch keine Sicherungspunkte."); }));

  // Cancelling the label dialog creates nothing and says nothing.
  click("Sicherungspunkt erstellen");
  clickWithin(theDialog(harness.window()), "Abbrechen");
  settleFor(std::chrono::milliseconds(200));
  EXPECT_TRUE(tiles(harness).empty());
  EXPECT_FALSE(harness.toaster().showing());

  // A labelled one.
  click("Sicherungspunkt erstellen");
  ASSERT_TRUE(isShown("Bezeichnung (optional)"));
  typeText("Bezeichnung (optional)", "Zeugnis");
  clickWithin(theDialog(harness.window()), "Anlegen");
  ASSERT_TRUE(waitUntil([] { return isShown("Manuell · Zeugnis"); }));
  EXPECT_EQ(harness.toaster().text(), "Sicherungspunkt erstellt");
  EXPECT_TRUE(openDialogs(harness.window()).empty());

  // An empty (blank) label is none; Enter in the field submits.
  click("Sicherungspunkt erstellen");
  // Three spaces count as no label, so the tile below shows plain Manuell.
  typeText("Bezeichnung (optional)", "   ");
  pressEnter("Bezeichnung (optional)");
  ASSERT_TRUE(waitUntil([&] { return tiles(harness).size() == 2; }));
  // The newest checkpoint comes first: the blank one, made second, is on top.
  EXPECT_EQ(kinds(harness), (std::vector<std::string>{"Manuell", "Manuell · Zeugnis"}));

  // Restore the labelled one: asked first, then the class opens; back on the page the
  // checkpoint of the state before the restore is on top.
  // "Abbrechen" on the question restores nothing.
  clickWithin(*tiles(harness)[1], "Wiederherstellen");
  clickWithin(theDialog(harness.window()), "Abbrechen");
  settleFor(std::chrono::milliseconds(300));
  // After the cancelled question, the page and both tiles are unchanged and no restore toast
  // appeared.
  EXPECT_EQ(location(harness), app::Routes::checkpoints(classId));
  EXPECT_EQ(kinds(harness), (std::vector<std::string>{"Manuell", "Manuell · Zeugnis"}));
  EXPECT_NE(harness.toaster().text(), "Sicherungspunkt wiederhergestellt");
  // Index 1 is the Zeugnis tile, the older of the two.
  auto* zeugnis = tiles(harness)[1];
  clickWithin(*zeugnis, "Wiederherstellen");
  auto& question = theDialog(harness.window());
  EXPECT_TRUE(hasLabel(question, "Sicherungspunkt wiederherstellen?"));
  clickWithin(question, "Wiederherstellen");
  ASSERT_TRUE(waitUntil([&] { return location(harness) == app::Routes::schoolClass(classId); }));
  EXPECT_EQ(harness.toaster().text(), "Sicherungspunkt wiederhergestellt");
  go(harness, app::Routes::checkpoints(classId));
  ASSERT_TRUE(waitUntil([&] { return tiles(harness).size() == 3; }));
  // The restore made a checkpoint of the state before it, which is now the newest of three.
  EXPECT_EQ(kinds(harness).front(), "Vor Wiederherstellung");

  // Delete the blank one: asked destructively, then it leaves the list.
  auto all = tiles(harness);
  // The blank manual tile is the one with manual kind and no label, which tells it apart from both
  // Zeugnis and the pre-restore one.
  auto blank = std::find_if(all.begin(), all.end(), [](auto* t) { return !t->info().label && t->info().kind == domain::CheckpointKind::manual; });
  ASSERT_NE(blank, all.end());
  // The id is kept so that the tile can be found again after the cancelled dialog without reusing
  // the old pointer.
  const auto blankId = (*blank)->info().id;
  // "Abbrechen" on the question deletes nothing.
  clickWithin(**blank, "Löschen");
  clickWithin(theDialog(harness.window()), "Abbrechen");
  settleFor(std::chrono::milliseconds(300));
  ASSERT_EQ(tiles(harness).size(), 3u);
  EXPECT_EQ(kinds(harness).front(), "Vor Wiederherstellung");
  all = tiles(harness);
  // The tile is looked up again by id among freshly read tiles.
  blank = std::find_if(all.begin(), all.end(), [&](auto* t) { return t->info().id == blankId; });
  ASSERT_NE(blank, all.end());
  clickWithin(**blank, "Löschen");
  auto& deletion = theDialog(harness.window());
  EXPECT_TRUE(hasLabel(deletion, "Sicherungspunkt löschen?"));
  clickWithin(deletion, "Löschen");
  ASSERT_TRUE(waitUntil([&] { return tiles(harness).size() == 2; }));
  for (auto* tile : tiles(harness)) EXPECT_NE(tile->info().id, blankId);
  // Deleting keeps the user on the checkpoints page, unlike a restore.
  EXPECT_EQ(location(harness), app::Routes::checkpoints(classId));
}

TEST(Checkpoints, DeletedClassIsListedAndRestoredIntoItsOwnPage) {
  AppHarness harness;
  go(harness, app::Routes::deletedClasses);
  ASSERT_TRUE(waitUntil([] { return isShown("Keine gelöschten Klassen."); }));

  // Start year 2024 is shown as school year 24/25 below.
  const auto classId = createClass(harness, "7b", 2024);
  waitFor(harness.services().read(app::services::classRepository)->remove(classId));
  // The deleted-classes page is still open, so the removed class shows up there as one tile.
  ASSERT_TRUE(waitUntil([&] { return tiles(harness).size() == 1; }));
  auto* tile = tiles(harness).front();
  const auto title = labelTexts(*tile).front();
  // The title joins name, school year and deletion date; only its fixed start is compared, since
  // the date varies.
  EXPECT_EQ(title.rfind("7b (24/25) – Gelöscht am ", 0), 0u) << title;
  // The tile's kind is the checkpoint taken before the deletion, and such a tile offers no delete
  // button.
  EXPECT_TRUE(hasLabel(*tile, "Vor Löschen"));
  EXPECT_TRUE(buttonsWithin(*tile, "Löschen").empty());

  clickWithin(*tile, "Wiederherstellen");
  clickWithin(theDialog(harness.window()), "Wiederherstellen");
  // Restoring opens the class under its old id.
  ASSERT_TRUE(waitUntil([&] { return location(harness) == app::Routes::schoolClass(classId); }));
  ASSERT_TRUE(waitUntil([] { return isShown("Schuljahr 24/25"); }));

  go(harness, app::Routes::deletedClasses);
  ASSERT_TRUE(waitUntil([] { return isShown("Keine gelöschten Klassen."); }));
  EXPECT_TRUE(tiles(harness).empty());
}

}  // namespace
}  // namespace vidaroradi::testing::ui
