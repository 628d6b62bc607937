// The keyboard shortcuts, each pressed as a key event in the main window: the event goes
// through GDK's queue to the window and on to the focused control, as when the teacher types.

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/dialog.h>
#include <gtkmm/notebook.h>
#include <gtkmm/searchentry.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/app_services.h"
#include "app/router/routes.h"
#include "app/shortcuts/shortcut_table.h"
#include "ui/class_data.h"
#include "ui/support/app_harness.h"
#include "ui/support/keys.h"
#include "ui/support/tree.h"
#include "ui/support/wait.h"
#include "ui/support/widgets.h"

namespace vidaroradi::testing::ui {
namespace {

// Row ids of the seeded data, filled in by seed while the harness is being built.
struct Ids {
  std::int64_t classId = 0;
  std::int64_t student = 0;
  std::int64_t subject = 0;
  std::int64_t exam = 0;
};

// Creates one class with four students. Anna Adler sorts first and marks the class page. Ben Bauer
// and the two Müllers let the filter test tell "mu" apart from "mu j". Also one subject with one
// track and one exam, "KA 1".
Ids seed(const std::filesystem::path& dir) {
  Ids ids;
  fillClassData(dir, [&](Repositories& r) {
    ids.classId = waitFor(r.classes.create("7b", 2024));
    ids.student = waitFor(r.students.create(ids.classId, "s1", "Anna", "Adler", std::nullopt));
    for (const auto& [first, last] : {std::pair{"Ben", "Bauer"}, std::pair{"Jürgen", "Müller"},
                                      std::pair{"Carla", "Müller"}}) {
      waitFor(r.students.create(ids.classId, "s", first, last, std::nullopt));
    }
    ids.subject = waitFor(r.subjects.createSubject(ids.classId, "Mathe"));
    const auto track = waitFor(r.subjects.createTrack(ids.subject, "Schriftlich", 2));
    ids.exam = waitFor(r.exams.create(track, day(2024, 10, 1), "KA 1"));
  });
  return ids;
}

class ShortcutsTest : public ::testing::Test {
 protected:
  Ids ids;
  // ids is declared before harness, so it is already constructed when the seed lambda writes to
  // it. In the reverse order, the writes would be overwritten when ids is initialized afterwards.
  AppHarness harness{[this](const std::filesystem::path& dir) { ids = seed(dir); }};

  // Settles after navigating, so the next key press acts on the new page.
  void go(const std::string& location) {
    harness.services().read(app::services::router)->go(location);
    settle();
  }
  std::string location() { return harness.services().read(app::services::router)->location(); }

  // A key press and release in the main window, handled as a typed key.
  void press(guint keyval, GdkModifierType modifiers = GdkModifierType(0)) {
    pressKey(harness.window(), keyval, modifiers);
  }

  // The titles of the open dialogs, after waiting for one to appear.
  std::vector<std::string> dialogTitles() {
    // The wait's result is ignored: if no dialog appears, the list is empty, and the caller's
    // comparison reports the failure.
    waitUntil([&] { return !openDialogs(harness.window()).empty(); });
    std::vector<std::string> titles;
    for (auto* window : openDialogs(harness.window())) titles.push_back(window->get_title());
    return titles;
  }
  // A Gtk::Dialog gets a cancel response, so its own cancel path runs; any other window is closed.
  // The wait keeps the next press from landing in a dialog that is still closing.
  void closeDialogs() {
    for (auto* window : openDialogs(harness.window())) {
      if (auto* dialog = dynamic_cast<Gtk::Dialog*>(window)) dialog->response(GTK_RESPONSE_CANCEL);
      else window->close();
    }
    ASSERT_TRUE(waitUntil([&] { return openDialogs(harness.window()).empty(); }));
  }

  // Scans all toplevels for a visible shortcuts window, and the last match wins. The list must be
  // freed with g_list_free, but the windows themselves hold no extra reference. Returns null once
  // the window is hidden, which the Escape check relies on.
  GtkWidget* shortcutsWindow() {
    GtkWidget* found = nullptr;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* l = toplevels; l; l = l->next) {
      if (GTK_IS_SHORTCUTS_WINDOW(l->data) && gtk_widget_get_visible(GTK_WIDGET(l->data))) {
        found = GTK_WIDGET(l->data);
      }
    }
    g_list_free(toplevels);
    return found;
  }

  // The class page is expected to hold exactly one notebook; anything else throws.
  Gtk::Notebook& classTabs() {
    auto tabs = descendantsOf<Gtk::Notebook>(harness.root());
    if (tabs.size() != 1) throw std::runtime_error("no class tabs on screen");
    return *tabs.front();
  }

  void openClass() {
    go(app::Routes::schoolClass(ids.classId));
    ASSERT_TRUE(waitUntil([] { return isShown("Adler, Anna"); }));
  }
};

// F1 and Ctrl+? are tried in turn. Each round closes the window with Escape, so the next round can
// only find a newly opened one.
TEST_F(ShortcutsTest, HelpKeysOpenTheShortcutsWindowWithEveryShortcut) {
  openClass();
  for (const auto& [keyval, modifiers] :
       {std::pair{guint(GDK_KEY_F1), GdkModifierType(0)},
        std::pair{guint(GDK_KEY_question), GDK_CONTROL_MASK}}) {
    SCOPED_TRACE(gdk_keyval_name(keyval));
    press(keyval, modifiers);
    ASSERT_TRUE(waitUntil([&] { return shortcutsWindow() != nullptr; }));
    EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(shortcutsWindow())),
              harness.window().gobj());
    // Centred on the main window, where the eye is.
    const auto centre = [](GtkWidget* widget) {
      // Frame extents include the window decorations. Centres within 8 pixels on each axis count
      // as the same.
      GdkRectangle frame;
      gdk_window_get_frame_extents(gtk_widget_get_window(widget), &frame);
      return std::pair{frame.x + frame.width / 2, frame.y + frame.height / 2};
    };
    const auto main = centre(GTK_WIDGET(harness.window().gobj()));
    EXPECT_TRUE(waitUntil([&] {
      const auto shown = centre(shortcutsWindow());
      return std::abs(shown.first - main.first) <= 8 && std::abs(shown.second - main.second) <= 8;
    })) << "the shortcuts window's centre " << centre(shortcutsWindow()).first << ","
        << centre(shortcutsWindow()).second << " is not the main window's " << main.first << ","
        << main.second;
    // Every entry of the shortcut table must show its title in the window.
    for (const auto& shortcut : app::shortcutTable()) {
      EXPECT_TRUE(isShown(shortcut.title)) << shortcut.title;
    }
    // Escape closes it.
    pressKey(*Glib::wrap(GTK_WINDOW(shortcutsWindow())), GDK_KEY_Escape);
    EXPECT_TRUE(waitUntil([&] { return shortcutsWindow() == nullptr; }));
  }
}

TEST_F(ShortcutsTest, SettingsAndBackFollowTheVisitedPages) {
  openClass();
  go(app::Routes::exam(ids.classId, ids.exam));
  // Ctrl+, opens settings. Alt+Left (MOD1) then steps back through the visited pages, from
  // settings to the exam to the class.
  press(GDK_KEY_comma, GDK_CONTROL_MASK);
  EXPECT_EQ(location(), app::Routes::settings);
  press(GDK_KEY_Left, GDK_MOD1_MASK);
  EXPECT_EQ(location(), app::Routes::exam(ids.classId, ids.exam));
  press(GDK_KEY_Left, GDK_MOD1_MASK);
  EXPECT_EQ(location(), app::Routes::schoolClass(ids.classId));
  // Plain Left (no Alt) is no shortcut.
  go(app::Routes::settings);
  press(GDK_KEY_Left);
  EXPECT_EQ(location(), app::Routes::settings);
}

TEST_F(ShortcutsTest, NumberKeysSwitchTheClassTabs) {
  openClass();
  auto& tabs = classTabs();
  EXPECT_EQ(tabs.get_current_page(), 0);
  // Ctrl+1, 2 and 3 pick tabs 0, 1 and 2. The keys are pressed in the order 2, 3, 1, so every
  // press changes the page.
  for (const auto& [keyval, page] :
       {std::pair{guint(GDK_KEY_2), 1}, std::pair{guint(GDK_KEY_3), 2},
        std::pair{guint(GDK_KEY_1), 0}}) {
    press(keyval, GDK_CONTROL_MASK);
    EXPECT_EQ(tabs.get_current_page(), page) << gdk_keyval_name(keyval);
  }
}

// On the class page, tab 1 creates a student and tab 2 a subject. The subject page creates an
// exam, and settings falls back to a new class.
TEST_F(ShortcutsTest, NewCreatesWhatTheScreenShows) {
  openClass();
  press(GDK_KEY_n, GDK_CONTROL_MASK);
  EXPECT_EQ(dialogTitles(), std::vector<std::string>{"Schüler hinzufügen"});
  closeDialogs();

  press(GDK_KEY_2, GDK_CONTROL_MASK);
  press(GDK_KEY_n, GDK_CONTROL_MASK);
  EXPECT_EQ(dialogTitles(), std::vector<std::string>{"Fach hinzufügen"});
  closeDialogs();

  // The overview tab has nothing of its own to create: a class.
  press(GDK_KEY_3, GDK_CONTROL_MASK);
  press(GDK_KEY_n, GDK_CONTROL_MASK);
  EXPECT_EQ(dialogTitles(), std::vector<std::string>{"Neue Klasse"});
  closeDialogs();

  go(app::Routes::subject(ids.classId, ids.subject));
  ASSERT_TRUE(waitUntil([] { return isShown("KA 1"); }));
  press(GDK_KEY_n, GDK_CONTROL_MASK);
  EXPECT_EQ(dialogTitles(), std::vector<std::string>{"Neue Prüfung"});
  closeDialogs();

  go(app::Routes::settings);
  press(GDK_KEY_n, GDK_CONTROL_MASK);
  EXPECT_EQ(dialogTitles(), std::vector<std::string>{"Neue Klasse"});
  closeDialogs();
}

TEST_F(ShortcutsTest, PrintKeyOpensTheReportOfTheScreen) {
  struct Case {
    std::string location;
    std::string shown;  // what tells that the screen is there
  };
  // Class, student and exam pages each open a "Bericht" dialog with a PDF option.
  const Case cases[] = {
      {app::Routes::schoolClass(ids.classId), "Adler, Anna"},
      {app::Routes::student(ids.classId, ids.student), "Anna Adler"},
      {app::Routes::exam(ids.classId, ids.exam), "Rückmeldungen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.location);
    go(c.location);
    ASSERT_TRUE(waitUntil([&] { return isShown(c.shown); }));
    press(GDK_KEY_p, GDK_CONTROL_MASK);
    EXPECT_EQ(dialogTitles(), std::vector<std::string>{"Bericht"});
    EXPECT_TRUE(isShown("Als PDF speichern"));
    closeDialogs();
  }
  // The subject screen has no report: nothing opens.
  go(app::Routes::subject(ids.classId, ids.subject));
  ASSERT_TRUE(waitUntil([] { return isShown("KA 1"); }));
  press(GDK_KEY_p, GDK_CONTROL_MASK);
  // No dialog can be waited for when none should open, so the test settles for a fixed 200 ms
  // before checking.
  settleFor(std::chrono::milliseconds(200));
  EXPECT_TRUE(openDialogs(harness.window()).empty());
}

TEST_F(ShortcutsTest, ExportKeyOpensTheGradeExportOfTheClassOnly) {
  openClass();
  press(GDK_KEY_e, GDK_CONTROL_MASK);
  EXPECT_EQ(dialogTitles(), std::vector<std::string>{"Noten exportieren"});
  closeDialogs();
  // Only the class screen exports grades.
  go(app::Routes::student(ids.classId, ids.student));
  ASSERT_TRUE(waitUntil([] { return isShown("Anna Adler"); }));
  press(GDK_KEY_e, GDK_CONTROL_MASK);
  settleFor(std::chrono::milliseconds(200));
  EXPECT_TRUE(openDialogs(harness.window()).empty());
}

TEST_F(ShortcutsTest, FindFocusesTheFilterWhichNarrowsTheStudentsAsYouType) {
  openClass();
  press(GDK_KEY_f, GDK_CONTROL_MASK);
  // Ctrl+F gives focus to the filter field, so the following plain key presses are typed into it.
  auto* filter = dynamic_cast<Gtk::SearchEntry*>(&get("Schüler filtern"));
  ASSERT_NE(filter, nullptr);
  EXPECT_TRUE(filter->is_focus());

  const std::vector<std::string> all{"Adler, Anna", "Bauer, Ben", "Müller, Carla",
                                     "Müller, Jürgen"};
  // On screen: the overview tab, which is not, names the students too.
  const auto shownStudents = [&] {
    std::vector<std::string> shown;
    for (const auto& name : all) {
      const auto found = findAll(name);
      if (std::any_of(found.begin(), found.end(), [](auto* w) { return w->get_mapped(); })) {
        shown.push_back(name);
      }
    }
    return shown;
  };
  EXPECT_EQ(shownStudents(), all);
  // "mu" finds both Müllers (accents ignored); " j" leaves Jürgen.
  for (const guint key : {guint(GDK_KEY_m), guint(GDK_KEY_u)}) press(key);
  EXPECT_EQ(filter->get_text(), "mu");
  EXPECT_EQ(shownStudents(), (std::vector<std::string>{"Müller, Carla", "Müller, Jürgen"}));
  for (const guint key : {guint(GDK_KEY_space), guint(GDK_KEY_j)}) press(key);
  EXPECT_EQ(shownStudents(), std::vector<std::string>{"Müller, Jürgen"});
  // Escape empties the field and shows everyone again.
  press(GDK_KEY_Escape);
  EXPECT_EQ(filter->get_text(), "");
  EXPECT_EQ(shownStudents(), all);

  // On another tab the key does nothing.
  press(GDK_KEY_2, GDK_CONTROL_MASK);
  ASSERT_EQ(classTabs().get_current_page(), 1);
  press(GDK_KEY_f, GDK_CONTROL_MASK);
  EXPECT_FALSE(filter->is_focus());
}

}  // namespace
}  // namespace vidaroradi::testing::ui
