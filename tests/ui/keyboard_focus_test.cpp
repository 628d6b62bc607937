// The keyboard focus as a keyboard user meets it: a visible ring on the students' name links
// and on the tab bar (read from the shown window), and no Tab stop that shows nothing.

#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <gtkmm/notebook.h>

#include <chrono>
#include <utility>

#include "app/app_services.h"
#include "app/router/routes.h"
#include "app/sidebar.h"
#include "features/students/students_tab.h"
#include "ui/class_data.h"
#include "ui/support/app_harness.h"
#include "ui/support/keys.h"
#include "ui/support/shown_pixels.h"
#include "ui/support/tree.h"
#include "ui/support/wait.h"
#include "ui/support/widgets.h"

namespace vidaroradi::testing::ui {
namespace {

// A focus ring darkens the control's edge: more near-black pixels with the focus than without.
// `shown` is the part of the control that is looked at, with a margin around it.
void expectVisibleFocusRing(AppHarness& harness, Gtk::Widget& control, Gtk::Widget& shown,
                            int margin, Gtk::Widget& elsewhere) {
  // The ring is drawn for the window that has the keyboard, after a key was pressed in it.
  harness.window().present();
  ASSERT_TRUE(waitUntil([&] { return harness.window().is_active(); }));
  harness.window().set_focus_visible(true);
  elsewhere.grab_focus();
  // The count once two pictures in a row agree: a busy machine may still be drawing.
  int without = darkPixelsShown(shown, margin);
  for (int i = 0, previous = -1; i < 20 && without != previous; ++i) {
    settleFor(std::chrono::milliseconds(50));
    previous = std::exchange(without, darkPixelsShown(shown, margin));
  }
  control.grab_focus();
  ASSERT_TRUE(control.is_focus());
  int with = 0;
  waitUntil([&] { return (with = darkPixelsShown(shown, margin)) > without + 20; });
  EXPECT_GT(with, without + 20) << "no visible focus ring: " << without << " dark pixels without "
                                << "the focus, " << with << " with it";
}

TEST(KeyboardFocus, NameLinksAndTheTabBarShowAFocusRing) {
  std::int64_t classId = 0;
  AppHarness harness([&](const std::filesystem::path& dir) {
    fillClassData(dir, [&](Repositories& r) {
      classId = waitFor(r.classes.create("7b", 2024));
      (void)waitFor(r.students.create(classId, "s1", "Anna", "Zander", std::nullopt));
    });
  });
  harness.services().read(app::services::router)->go(app::Routes::schoolClass(classId));
  ASSERT_TRUE(waitUntil([] { return isShown("Zander, Anna"); }));
  auto& link = get("Zander, Anna");
  auto& add = get("Schüler hinzufügen");
  expectVisibleFocusRing(harness, link, link, 2, add);

  auto notebooks = descendantsOf<Gtk::Notebook>(harness.root());
  ASSERT_EQ(notebooks.size(), 1u);
  // The tab bar takes the focus as a whole; the ring is on the chosen tab.
  auto& tabLabel = *notebooks[0]->get_tab_label(*notebooks[0]->get_nth_page(0));
  expectVisibleFocusRing(harness, *notebooks[0], tabLabel, 8, add);
}

TEST(KeyboardFocus, AnEmptyClassListIsNoTabStop) {
  AppHarness harness;
  ASSERT_TRUE(waitUntil([] { return isShown("Noch keine Klassen vorhanden."); }));
  auto sidebars = descendantsOf<app::Sidebar>(harness.root());
  ASSERT_EQ(sidebars.size(), 1u);
  Gtk::Widget* collapse = nullptr;
  for (auto* w : findAll("Seitenleiste einklappen")) collapse = w;
  ASSERT_NE(collapse, nullptr);
  collapse->grab_focus();
  settle();
  pressKey(harness.window(), GDK_KEY_Tab);
  // The key travels through the window's event queue: wait until it has moved the focus.
  waitUntil([&] { return harness.window().get_focus() != collapse; });
  Gtk::Widget* focus = harness.window().get_focus();
  ASSERT_NE(focus, nullptr);
  EXPECT_EQ(focus->get_accessible()->get_name(), "Neue Klasse")
      << "the focus went to a " << G_OBJECT_TYPE_NAME(focus->gobj());
  EXPECT_EQ(ancestorOf<app::Sidebar>(*focus), sidebars[0]);
}

}  // namespace
}  // namespace vidaroradi::testing::ui
