// The sidebar's width and collapsed state: limits, the resize handle, and restarts.

#include <gtest/gtest.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include <fstream>
#include <sstream>

#include "app/app_services.h"
#include "app/app_shell.h"
#include "app/data_services.h"
#include "app/nav_item.h"
#include "app/sidebar_class_list.h"
#include "app/sidebar_layout.h"
#include "support/temp_dir.h"
#include "ui/support/app_harness.h"
#include "ui/support/gtk_session.h"
#include "ui/support/input.h"
#include "ui/support/shown_pixels.h"
#include "ui/support/tree.h"
#include "ui/support/wait.h"
#include "ui/support/widgets.h"

namespace vidaroradi::testing::ui {
namespace {

// Looks the shell up in the widget tree and throws unless exactly one is found.
app::AppShell& shellOf(AppHarness& harness) {
  auto shells = descendantsOf<app::AppShell>(harness.root());
  if (shells.size() != 1) throw std::runtime_error("no shell shown");
  return *shells.front();
}

// Reads the size request, that is the width the shell asks for. The allocated width is compared
// separately in the ellipsis test.
int sidebarWidth(AppHarness& harness) {
  int width = 0, height = 0;
  shellOf(harness).sidebarArea().get_size_request(width, height);
  return width;
}

// Reads the whole file, so it can be compared byte for byte with what was written.
std::string fileText(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Sidebar, StoredWidthsOutsideTheLimitsAreClampedWithoutWritingBack) {
  // The width is kept between 200 and 420: 150 shows as 200, 500 as 420, and 333.5 as 334. The
  // file still holds its exact original text afterwards, so clamping changes only what is shown.
  const std::pair<std::string, int> cases[] = {{"150", 200}, {"500", 420}, {"333.5", 334}};
  for (const auto& [stored, shown] : cases) {
    const std::string content = "{\"sidebar.width\": " + stored + "}";
    AppHarness harness([&](const std::filesystem::path& dir) {
      std::ofstream(dir / "preferences.json") << content;
    });
    ASSERT_TRUE(waitUntil([] { return isShown("Seitenleiste einklappen"); }));
    EXPECT_EQ(sidebarWidth(harness), shown) << stored;
    settle();
    EXPECT_EQ(fileText(harness.dataDir() / "preferences.json"), content);
  }
}

TEST(Sidebar, DraggingClampsAndStoresAtTheEndDoubleClickResets) {
  AppHarness harness;
  ASSERT_TRUE(waitUntil([] { return isShown("Seitenleiste einklappen"); }));
  auto& layout = harness.services().notifier(app::services::sidebarLayout);
  auto& handle = shellOf(harness).resizeHandle();
  auto prefs = harness.services().read(app::services::preferences);

  // The drag starts at x 500 from the default width of 260. Moving to 900 is +400, which gives 660
  // and is clamped to 420. Nothing is stored until endDrag; reset stores 260 again.
  handle.beginDrag(500);
  handle.dragTo(400);
  EXPECT_EQ(layout.state().width, 200);  // 260 - 100, clamped
  EXPECT_FALSE(prefs->getDouble("sidebar.width"));
  handle.dragTo(900);
  EXPECT_EQ(layout.state().width, 420);
  handle.endDrag();
  EXPECT_EQ(prefs->getDouble("sidebar.width"), 420);
  settle();
  EXPECT_EQ(sidebarWidth(harness), 420);

  handle.reset();
  EXPECT_EQ(prefs->getDouble("sidebar.width"), 260);
  settle();
  EXPECT_EQ(sidebarWidth(harness), 260);
}

TEST(Sidebar, TheHandleShowsTheResizeCursorOnceThePointerIsOverIt) {
  AppHarness harness;
  ASSERT_TRUE(waitUntil([] { return isShown("Seitenleiste einklappen"); }));
  auto& handle = shellOf(harness).resizeHandle();
  // The cursor is set on the handle's own GDK window, so that window must already exist.
  ASSERT_TRUE(handle.get_window());
  // A click arrives after the pointer has come over the handle.
  clickOn(handle);
  const auto cursor = handle.get_window()->get_cursor();
  ASSERT_TRUE(cursor);
  EXPECT_EQ(cursor->get_cursor_type(), Gdk::CursorType(GDK_CURSOR_IS_PIXMAP)) << "a named cursor";
}

// The entries' icons are drawn, in the colour of their text (near black on the sidebar).
TEST(Sidebar, TheEntriesShowTheirIconsInTheColourOfTheirText) {
  AppHarness harness;
  ASSERT_TRUE(waitUntil([] { return isShown("Einstellungen"); }));
  for (const char* entry : {"Gelöschte Klassen", "Einstellungen"}) {
    auto images = descendantsOf<Gtk::Image>(get(entry));
    ASSERT_EQ(images.size(), 1u) << entry;
    EXPECT_GE(darkPixelsShown(*images.front(), 0), 20) << entry;
  }
}

// Ten years of classes: the entries that fit on one screen come at once, in order, the
// others once the main loop is idle.
TEST(Sidebar, TheClassListMakesOneScreenOfEntriesAtOnceAndTheRestWhenIdle) {
  // Needs GTK without a harness. Builds 300 classes, 30 to a school year, over ten years.
  ensureGtk();
  std::vector<data::SchoolClass> classes;
  for (int i = 0; i < 300; ++i) {
    classes.push_back(data::SchoolClass{i + 1, "Klasse " + std::to_string(i + 1), 2026 - i / 30});
  }
  std::vector<std::string> made;
  // The builder records each class it makes. made equal to shown proves that every entry was built
  // once, in the order shown.
  app::SidebarClassList list(classes, [&](const data::SchoolClass& schoolClass) {
    made.push_back(schoolClass.name);
    return std::make_unique<app::NavItem>(
        app::NavItem::Content{schoolClass.name, std::nullopt, std::nullopt}, [] {});
  });
  const auto atOnce = list.get_children().size();
  EXPECT_GT(atOnce, 10u) << "more than a screenful of a small window";
  EXPECT_LT(atOnce, classes.size());
  settle();
  std::vector<std::string> shown;
  for (auto* child : list.get_children()) {
    shown.push_back(dynamic_cast<app::NavItem&>(*child).content().label);
  }
  ASSERT_EQ(shown.size(), classes.size());
  EXPECT_EQ(shown.front(), "Klasse 1");
  EXPECT_EQ(shown.back(), "Klasse 300");
  EXPECT_EQ(made, shown);
}

TEST(Sidebar, WidthAndCollapseSurviveARestart) {
  TempDir home;
  {
    AppHarness first(home.path(), {});
    ASSERT_TRUE(waitUntil([] { return isShown("Seitenleiste einklappen"); }));
    auto& handle = shellOf(first).resizeHandle();
    // Dragging by +40 widens the sidebar from 260 to 300. When collapsed it is 60 wide, with the
    // handle and the "Klassen" heading hidden.
    handle.beginDrag(0);
    handle.dragTo(40);
    handle.endDrag();
    click("Seitenleiste einklappen");
    ASSERT_TRUE(waitUntil([] { return isShown("Seitenleiste ausklappen"); }));
    EXPECT_EQ(sidebarWidth(first), 60);
    EXPECT_FALSE(shellOf(first).resizeHandle().get_visible());
    EXPECT_FALSE(isShown("Klassen"));
    EXPECT_TRUE(isShown("Neue Klasse"));  // the icon button, named by its tooltip
  }
  AppHarness second(home.path(), {});
  ASSERT_TRUE(waitUntil([] { return isShown("Seitenleiste ausklappen"); }));
  EXPECT_EQ(sidebarWidth(second), 60);
  // Expanding after the restart brings back the stored 300, not the default width.
  click("Seitenleiste ausklappen");
  ASSERT_TRUE(waitUntil([] { return isShown("Seitenleiste einklappen"); }));
  EXPECT_EQ(sidebarWidth(second), 300);
  EXPECT_TRUE(isShown("Klassen"));
}

// A name longer than the sidebar ends in "…" and leaves the sidebar as wide as it was.
TEST(Sidebar, ALongClassNameEndsInAnEllipsisWithoutWideningTheSidebar) {
  AppHarness harness;
  ASSERT_TRUE(waitUntil([] { return isShown("Noch keine Klassen vorhanden."); }));
  const std::string name =
      "Leistungskurs Mathematik mit einem Namen, der in keine Seitenleiste passt";
  (void)waitFor(harness.services().read(app::services::classRepository)->create(name, 2026));
  Gtk::Label* label = nullptr;
  // Waits for a mapped label with the name and a real allocation (wider than 1 pixel), because the
  // row appears only after the repository write reaches the sidebar.
  ASSERT_TRUE(waitUntil([&] {
    for (auto* candidate : descendantsOf<Gtk::Label>(shellOf(harness).sidebarArea())) {
      if (candidate->get_text() == name && candidate->get_mapped() &&
          candidate->get_allocated_width() > 1) {
        label = candidate;
      }
    }
    return label != nullptr;
  }));
  EXPECT_TRUE(label->get_layout()->is_ellipsized());
  // The allocated width equals the requested width, so the long name did not widen the sidebar.
  EXPECT_EQ(shellOf(harness).sidebarArea().get_allocated_width(), sidebarWidth(harness));
  EXPECT_LT(label->get_allocated_width(), sidebarWidth(harness));
}

}  // namespace
}  // namespace vidaroradi::testing::ui
