// The subjects tab with its cards and track rows, the track dialog, and the subject screen
// with its exams, on a real database prepared through the repositories.

#include <gtest/gtest.h>

#include <glibmm/datetime.h>
#include <gtkmm/button.h>
#include <gtkmm/notebook.h>
#include <gtkmm/scrolledwindow.h>

#include "app/app_services.h"
#include "app/router/routes.h"
#include "features/exams/exam_dialog.h"
#include "features/subjects/subject_screen.h"
#include "features/subjects/subjects_tab.h"
#include "features/subjects/track_dialog.h"
#include "ui/class_data.h"
#include "ui/support/app_harness.h"
#include "ui/support/pointer.h"
#include "ui/support/tree.h"
#include "ui/support/wait.h"
#include "ui/support/widgets.h"

namespace vidaroradi::testing::ui {
namespace {

std::string location(AppHarness& harness) {
  return harness.services().read(app::services::router)->location();
}

void openTab(AppHarness& harness, std::int64_t classId, int page) {
  harness.services().read(app::services::router)->go(app::Routes::schoolClass(classId));
  // The class comes from the database worker; the tabs are there once it has arrived.
  ASSERT_TRUE(waitUntil([&] { return descendantsOf<Gtk::Notebook>(harness.root()).size() == 1; }));
  auto notebooks = descendantsOf<Gtk::Notebook>(harness.root());
  notebooks[0]->set_current_page(page);
  settle();
}

Gtk::Button* buttonIn(Gtk::Widget& root, const std::string& name) {
  for (auto* button : descendantsOf<Gtk::Button>(root)) {
    if (button->get_visible() && button->get_accessible()->get_name() == name) return button;
  }
  return nullptr;
}

void clickIn(Gtk::Widget* root, const std::string& name) {
  ASSERT_NE(root, nullptr);
  auto* button = buttonIn(*root, name);
  ASSERT_NE(button, nullptr) << "no button " << name;
  ASSERT_TRUE(button->is_sensitive()) << name;
  button->clicked();
  settle();
}

// Presses the named button of the one open dialog (the page may show a button of that name).
void clickInDialog(AppHarness& harness, const std::string& name) {
  auto dialogs = openDialogs(harness.window());
  ASSERT_EQ(dialogs.size(), 1u);
  clickIn(dialogs[0], name);
}

// The card whose title reads `title` (or the track row of that name).
Gtk::Widget* enclosing(const std::string& text, const char* styleClass) {
  for (Gtk::Widget* w = find(text); w; w = w->get_parent()) {
    if (w->get_style_context()->has_class(styleClass)) return w;
  }
  return nullptr;
}
Gtk::Widget* cardOf(const std::string& title) { return enclosing(title, "card"); }
Gtk::Widget* trackRowOf(const std::string& name) { return enclosing(name, "track-row"); }

// The subject titles in the order shown.
std::vector<std::string> subjectTitles(AppHarness& harness) {
  std::vector<std::string> titles;
  for (auto* label : descendantsOf<Gtk::Label>(harness.root())) {
    if (label->is_visible() && label->get_style_context()->has_class("card-title")) {
      titles.push_back(label->get_text());
    }
  }
  return titles;
}


TEST(SubjectsTab, AddRenameMoveAndDeleteSubjects) {
  std::int64_t classId = 0;
  AppHarness harness([&](const std::filesystem::path& dir) {
    fillClassData(dir, [&](Repositories& r) { classId = waitFor(r.classes.create("7b", 2024)); });
  });
  openTab(harness, classId, 1);
  ASSERT_TRUE(waitUntil([] { return isShown("Fach hinzufügen"); }));
  EXPECT_TRUE(isShown("Noch keine Fächer in dieser Klasse."));

  // Add: a blank name is refused by the prompt; a name is stored trimmed.
  for (const std::string name : {"Mathe", "Deutsch"}) {
    click("Fach hinzufügen");
    ASSERT_TRUE(isShown("Name des Fachs"));
    click("Anlegen");
    EXPECT_TRUE(isShown("Bitte einen Namen eingeben."));
    typeText("z. B. Mathematik", " " + name + " ");
    click("Anlegen");
    ASSERT_TRUE(waitUntil([&] { return isShown(name); })) << name;
  }
  EXPECT_EQ(subjectTitles(harness), (std::vector<std::string>{"Mathe", "Deutsch"}));
  EXPECT_TRUE(isShown(
      "Noch keine Bereiche. Lege z. B. „Schriftlich“ und „Mündlich“ an, um Prüfungen einzutragen."));

  // The first card cannot move up, the last cannot move down.
  EXPECT_FALSE(buttonIn(*cardOf("Mathe"), "Nach oben")->is_sensitive());
  EXPECT_TRUE(buttonIn(*cardOf("Mathe"), "Nach unten")->is_sensitive());
  EXPECT_FALSE(buttonIn(*cardOf("Deutsch"), "Nach unten")->is_sensitive());
  clickIn(cardOf("Deutsch"), "Nach oben");
  ASSERT_TRUE(waitUntil([&] {
    return subjectTitles(harness) == std::vector<std::string>{"Deutsch", "Mathe"};
  }));
  EXPECT_FALSE(buttonIn(*cardOf("Deutsch"), "Nach oben")->is_sensitive());

  // Rename: the prompt holds the current name. The other card stays the same widget.
  Gtk::Widget* german = cardOf("Deutsch");
  clickIn(cardOf("Mathe"), "Umbenennen");
  EXPECT_TRUE(isShown("Fach umbenennen"));
  typeIntoFocused("Mathematik");
  click("Speichern");
  ASSERT_TRUE(waitUntil([&] {
    return subjectTitles(harness) == std::vector<std::string>{"Deutsch", "Mathematik"};
  }));
  EXPECT_EQ(cardOf("Deutsch"), german);

  // Delete asks first; cancelling keeps the subject.
  clickIn(cardOf("Deutsch"), "Löschen");
  EXPECT_TRUE(isShown("Fach „Deutsch“ löschen?"));
  EXPECT_TRUE(isShown("Alle Bereiche, Prüfungen, Noten und Zeugnisnoten dieses Fachs werden gelöscht."));
  click("Abbrechen");
  settleFor(std::chrono::milliseconds(200));
  EXPECT_EQ(subjectTitles(harness), (std::vector<std::string>{"Deutsch", "Mathematik"}));
  clickIn(cardOf("Deutsch"), "Löschen");
  clickInDialog(harness, "Löschen");
  ASSERT_TRUE(waitUntil([&] {
    return subjectTitles(harness) == std::vector<std::string>{"Mathematik"};
  }));
  // A single subject can move neither way.
  EXPECT_FALSE(buttonIn(*cardOf("Mathematik"), "Nach oben")->is_sensitive());
  EXPECT_FALSE(buttonIn(*cardOf("Mathematik"), "Nach unten")->is_sensitive());
}

features::TrackDialog* openTrackDialog(AppHarness& harness) {
  for (auto* window : openDialogs(harness.window())) {
    if (auto* dialog = dynamic_cast<features::TrackDialog*>(window)) return dialog;
  }
  return nullptr;
}

TEST(TrackDialog, ValidatesNameAndWeightAndTracksShowTheirShares) {
  std::int64_t classId = 0;
  AppHarness harness([&](const std::filesystem::path& dir) {
    fillClassData(dir, [&](Repositories& r) {
      classId = waitFor(r.classes.create("7b", 2024));
      (void)waitFor(r.subjects.createSubject(classId, "Mathe"));
    });
  });
  openTab(harness, classId, 1);
  ASSERT_TRUE(waitUntil([] { return isShown("Bereich hinzufügen"); }));

  click("Bereich hinzufügen");
  auto* dialog = openTrackDialog(harness);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dynamic_cast<Gtk::Entry&>(get("Gewichtung")).get_text(), "1");  // a new track starts at 1
  click("Anlegen");
  EXPECT_EQ(dialog->errorText(), "Bitte einen Namen eingeben.");

  typeText("Name des Bereichs", "Schriftlich");
  const char* refused[] = {"", "abc", "0", "-1", "0,0"};
  for (const char* weight : refused) {
    typeText("Gewichtung", weight);
    click("Anlegen");
    ASSERT_EQ(openTrackDialog(harness), dialog) << weight;
    EXPECT_EQ(dialog->errorText(), "Bitte eine positive Zahl als Gewichtung eingeben.") << weight;
  }
  typeText("Gewichtung", "2");
  pressEnter("Gewichtung");  // Enter in the weight submits
  ASSERT_TRUE(waitUntil([] { return isShown("Schriftlich"); }));
  EXPECT_EQ(openTrackDialog(harness), nullptr);

  // A decimal point or comma: one and a half, shown with a comma.
  click("Bereich hinzufügen");
  typeText("Name des Bereichs", "Mündlich");
  typeText("Gewichtung", "1.5");
  click("Anlegen");
  ASSERT_TRUE(waitUntil([] { return isShown("Mündlich"); }));
  EXPECT_TRUE(isShown("Gewichtung 2 · 57 %"));
  EXPECT_TRUE(isShown("Gewichtung 1,5 · 43 %"));

  // Editing fills in the track; 1 against 2 gives 67 % and 33 %.
  clickIn(trackRowOf("Mündlich"), "Bearbeiten");
  dialog = openTrackDialog(harness);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(isShown("Bereich bearbeiten"));
  EXPECT_EQ(dynamic_cast<Gtk::Entry&>(get("Name des Bereichs")).get_text(), "Mündlich");
  EXPECT_EQ(dynamic_cast<Gtk::Entry&>(get("Gewichtung")).get_text(), "1,5");
  typeText("Gewichtung", "1");
  click("Speichern");
  ASSERT_TRUE(waitUntil([] { return isShown("Gewichtung 1 · 33 %"); }));
  EXPECT_TRUE(isShown("Gewichtung 2 · 67 %"));

  // Tracks move and delete like subjects.
  EXPECT_FALSE(buttonIn(*trackRowOf("Schriftlich"), "Nach oben")->is_sensitive());
  clickIn(trackRowOf("Mündlich"), "Nach oben");
  ASSERT_TRUE(waitUntil([] {
    auto* row = trackRowOf("Mündlich");
    return row && !buttonIn(*row, "Nach oben")->is_sensitive();
  }));
  // The last track offers no step down (once the move is done and the buttons are back).
  ASSERT_TRUE(waitUntil([] {
    return buttonIn(*trackRowOf("Mündlich"), "Nach unten")->is_sensitive();
  }));
  EXPECT_FALSE(buttonIn(*trackRowOf("Schriftlich"), "Nach unten")->is_sensitive());
  // Deleting asks first; "Abbrechen" keeps the track.
  clickIn(trackRowOf("Mündlich"), "Löschen");
  EXPECT_TRUE(isShown("Bereich „Mündlich“ löschen?"));
  clickInDialog(harness, "Abbrechen");
  ASSERT_TRUE(waitUntil([&] { return openDialogs(harness.window()).empty(); }));
  settle();
  EXPECT_TRUE(isShown("Gewichtung 1 · 33 %"));
  ASSERT_NE(trackRowOf("Mündlich"), nullptr);
  clickIn(trackRowOf("Mündlich"), "Löschen");
  clickInDialog(harness, "Löschen");
  ASSERT_TRUE(waitUntil([] { return !isShown("Mündlich"); }));
  EXPECT_TRUE(isShown("Gewichtung 2 · 100 %"));
}

TEST(SubjectScreen, ListsExamsPerTrackAndCreatesAnExamThatOpens) {
  std::int64_t classId = 0, maths = 0, empty = 0, written = 0;
  AppHarness harness([&](const std::filesystem::path& dir) {
    fillClassData(dir, [&](Repositories& r) {
      classId = waitFor(r.classes.create("7b", 2024));
      const auto anna = waitFor(r.students.create(classId, "s1", "Anna", "Zander", std::nullopt));
      (void)waitFor(r.students.create(classId, "s2", "Ben", "Abel", std::nullopt));
      maths = waitFor(r.subjects.createSubject(classId, "Mathe"));
      empty = waitFor(r.subjects.createSubject(classId, "Kunst"));
      written = waitFor(r.subjects.createTrack(maths, "Schriftlich", 2));
      (void)waitFor(r.subjects.createTrack(maths, "Mündlich", 1));
      const auto test = waitFor(r.exams.create(written, day(2024, 10, 1), "1"));
      waitFor(r.exams.setGrade(test, anna, domain::Grade{2}));
      const auto pointsTest = waitFor(r.exams.create(written, day(2024, 11, 5), "2"));
      waitFor(r.exams.switchToPoints(pointsTest, 20));
    });
  });
  auto router = harness.services().read(app::services::router);
  router->go(app::Routes::subject(classId, empty));
  ASSERT_TRUE(waitUntil([] { return isShown("Lege zuerst im Reiter „Fächer“ Bereiche an."); }));

  router->go(app::Routes::subject(classId, maths));
  ASSERT_TRUE(waitUntil([] { return isShown("Schriftlich"); }));
  EXPECT_TRUE(isShown("Gewichtung 2 · 67 %"));
  EXPECT_TRUE(isShown("Gewichtung 1 · 33 %"));
  EXPECT_TRUE(isShown("Noch keine Prüfungen."));  // "Mündlich"
  EXPECT_TRUE(isShown("01.10.2024"));
  EXPECT_TRUE(isShown("1 von 2 benotet"));
  EXPECT_TRUE(isShown("0 von 2 benotet"));
  EXPECT_EQ(findAll("Punkte").size(), 1u);  // only the exam graded by points
  // Assistive technology hears each exam row's date, grading mode and count beside its name.
  auto* direct = buttonIn(*cardOf("Schriftlich"), "1");
  auto* byPoints = buttonIn(*cardOf("Schriftlich"), "2");
  ASSERT_NE(direct, nullptr);
  ASSERT_NE(byPoints, nullptr);
  EXPECT_EQ(direct->get_accessible()->get_description(), "01.10.2024 · Direkt · 1 von 2 benotet");
  EXPECT_EQ(byPoints->get_accessible()->get_description(), "05.11.2024 · Punkte · 0 von 2 benotet");

  // A new exam: the exam dialog with the proposed name and today's date; the exam is
  // created as entered and its screen opens.
  clickIn(cardOf("Schriftlich"), "Neue Prüfung");
  ASSERT_TRUE(waitUntil([&] { return openDialogs(harness.window()).size() == 1; }));
  auto* dialog = dynamic_cast<features::ExamDialog*>(openDialogs(harness.window())[0]);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->get_title(), "Neue Prüfung");
  auto entries = descendantsOf<Gtk::Entry>(*dialog);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0]->get_text(), "3");
  const auto now = Glib::DateTime::create_now_local();
  const auto today = day(now.get_year(), now.get_month(), now.get_day_of_month());
  EXPECT_EQ(dialog->chosenDate(), today);
  typeText("Name", " KA 3 ");
  dialog->pickDate(day(2024, 12, 3));
  clickInDialog(harness, "Anlegen");
  ASSERT_TRUE(waitUntil([&] { return location(harness).find("/exams/") != std::string::npos; }));
  ASSERT_TRUE(waitUntil([] { return isShown("Mathe · Schriftlich · 03.12.2024"); }));
  EXPECT_TRUE(isShown("KA 3"));

  // The exam rows open their exam; the back button goes to the class.
  router->go(app::Routes::subject(classId, maths));
  ASSERT_TRUE(waitUntil([] { return isShown("KA 3"); }));
  clickIn(cardOf("Schriftlich"), "1");
  EXPECT_NE(location(harness).find("/exams/"), std::string::npos);
  router->go(app::Routes::subject(classId, maths));
  ASSERT_TRUE(waitUntil([] { return isShown("Schriftlich"); }));
  clickIn(ancestorOf<features::SubjectScreen>(get("Schriftlich")), "7b");
  EXPECT_EQ(location(harness), app::Routes::schoolClass(classId));
}

// A control that starts an operation takes no second activation while it runs: a double
// click opens one dialog.
TEST(OneOperationAtATime, ADoubleClickOpensOneDialog) {
  std::int64_t classId = 0, maths = 0;
  AppHarness harness([&](const std::filesystem::path& dir) {
    fillClassData(dir, [&](Repositories& r) {
      classId = waitFor(r.classes.create("7b", 2024));
      maths = waitFor(r.subjects.createSubject(classId, "Mathe"));
      (void)waitFor(r.subjects.createSubject(classId, "Deutsch"));
      (void)waitFor(r.subjects.createSubject(classId, "Kunst"));
      (void)waitFor(r.subjects.createTrack(maths, "Schriftlich", 1));
    });
  });
  harness.services().read(app::services::router)->go(app::Routes::subject(classId, maths));
  ASSERT_TRUE(waitUntil([] { return isShown("Neue Prüfung"); }));
  doubleClick(get("Neue Prüfung"));
  ASSERT_TRUE(waitUntil([&] { return !openDialogs(harness.window()).empty(); }));
  settleFor(std::chrono::milliseconds(500));
  EXPECT_EQ(openDialogs(harness.window()).size(), 1u);
  EXPECT_FALSE(get("Neue Prüfung").is_sensitive());  // while its dialog is open
  clickInDialog(harness, "Abbrechen");
  ASSERT_TRUE(waitUntil([] { return get("Neue Prüfung").is_sensitive(); }));
  EXPECT_TRUE(openDialogs(harness.window()).empty());
}

// ... or moves one place.
TEST(OneOperationAtATime, ADoubleClickMovesOnePlace) {
  std::int64_t classId = 0, maths = 0;
  AppHarness harness([&](const std::filesystem::path& dir) {
    fillClassData(dir, [&](Repositories& r) {
      classId = waitFor(r.classes.create("7b", 2024));
      maths = waitFor(r.subjects.createSubject(classId, "Mathe"));
      (void)waitFor(r.subjects.createSubject(classId, "Deutsch"));
      (void)waitFor(r.subjects.createSubject(classId, "Kunst"));
      (void)waitFor(r.subjects.createTrack(maths, "Schriftlich", 1));
    });
  });
  openTab(harness, classId, 1);
  ASSERT_TRUE(waitUntil([&] { return subjectTitles(harness).size() == 3; }));
  auto* up = buttonIn(*cardOf("Kunst"), "Nach oben");
  ASSERT_NE(up, nullptr);
  doubleClick(*up);
  // The first move lands (however slow the machine); a second one would follow right after.
  const std::vector<std::string> once{"Mathe", "Kunst", "Deutsch"};
  EXPECT_TRUE(waitUntil([&] { return subjectTitles(harness) == once; }));
  settleFor(std::chrono::milliseconds(500));
  EXPECT_EQ(subjectTitles(harness), once);
  // Afterwards it works again.
  ASSERT_TRUE(waitUntil([&] { return buttonIn(*cardOf("Kunst"), "Nach oben")->is_sensitive(); }));
}

// A subject added at the end of a list longer than the tab is scrolled into view.
TEST(SubjectsTab, ANewSubjectBelowTheFoldIsScrolledIntoView) {
  std::int64_t classId = 0;
  AppHarness harness([&](const std::filesystem::path& dir) {
    fillClassData(dir, [&](Repositories& r) {
      classId = waitFor(r.classes.create("7b", 2024));
      for (int i = 1; i <= 15; ++i) {
        (void)waitFor(r.subjects.createSubject(classId, "Fach " + std::to_string(i)));
      }
    });
  });
  openTab(harness, classId, 1);
  ASSERT_TRUE(waitUntil([&] { return subjectTitles(harness).size() == 15; }));
  auto* scroller = ancestorOf<Gtk::ScrolledWindow>(*cardOf("Fach 1"));
  ASSERT_NE(scroller, nullptr);
  auto adjustment = scroller->get_vadjustment();
  ASSERT_TRUE(waitUntil([&] { return adjustment->get_upper() > adjustment->get_page_size(); }));
  ASSERT_EQ(adjustment->get_value(), 0);

  click("Fach hinzufügen");
  typeText("z. B. Mathematik", "Zuletzt");
  click("Anlegen");
  ASSERT_TRUE(waitUntil([] { return cardOf("Zuletzt") != nullptr; }));
  auto inView = [&] {
    auto* card = cardOf("Zuletzt");
    auto* content = dynamic_cast<Gtk::Bin*>(scroller->get_child())->get_child();
    int x = 0, y = 0;
    if (!card || !card->translate_coordinates(*content, 0, 0, x, y)) return false;
    return y >= adjustment->get_value() &&
           y + card->get_allocated_height() <= adjustment->get_value() + adjustment->get_page_size();
  };
  EXPECT_TRUE(waitUntil(inView)) << "scrolled to " << adjustment->get_value() << " of "
                                 << adjustment->get_upper();
}

}  // namespace
}  // namespace vidaroradi::testing::ui
