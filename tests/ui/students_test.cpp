// The students tab, the student dialog with its picture choice, and the student screen with
// its results and term grades, on a real database prepared through the repositories.

#include <gtest/gtest.h>

#include <regex>

#include <gdkmm/pixbuf.h>
#include <gtkmm/button.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/image.h>
#include <gtkmm/popover.h>
#include <gtkmm/scrolledwindow.h>

#include <fstream>

#include "app/app_services.h"
#include "app/average_format.h"

#include "app/router/routes.h"
#include "app/views/student_avatar.h"
#include "features/students/student_dialog.h"
#include "features/students/students_tab.h"
#include "features/students/term_grade_row.h"
#include "support/temp_dir.h"
#include "ui/class_data.h"
#include "ui/support/app_harness.h"
#include "ui/support/tree.h"
#include "ui/support/wait.h"
#include "ui/support/widgets.h"

namespace vidaroradi::testing::ui {
namespace {

void go(AppHarness& harness, const std::string& location) {
  harness.services().read(app::services::router)->go(location);
  settle();
}

std::string location(AppHarness& harness) {
  return harness.services().read(app::services::router)->location();
}

Gtk::Button* buttonIn(Gtk::Widget& root, const std::string& name) {
  for (auto* button : descendantsOf<Gtk::Button>(root)) {
    if (button->get_visible() && button->get_accessible()->get_name() == name) return button;
  }
  return nullptr;
}

void clickIn(Gtk::Widget& root, const std::string& name) {
  auto* button = buttonIn(root, name);
  ASSERT_NE(button, nullptr) << "no button " << name;
  ASSERT_TRUE(button->is_sensitive()) << name;
  button->clicked();
  settle();
}

// Presses the named button of the one open dialog (the page may show a button of that name).
void clickInDialog(AppHarness& harness, const std::string& name) {
  auto dialogs = openDialogs(harness.window());
  ASSERT_EQ(dialogs.size(), 1u);
  clickIn(*dialogs[0], name);
}

// The row card of the student whose name link in the students tab reads `name`.
Gtk::Widget* rowOf(const std::string& name) {
  GList* toplevels = gtk_window_list_toplevels();
  Gtk::Widget* row = nullptr;
  for (GList* l = toplevels; l && !row; l = l->next) {
    for (auto* tab : descendantsOf<features::StudentsTab>(*Glib::wrap(GTK_WIDGET(l->data)))) {
      auto* link = buttonIn(*tab, name);
      for (Gtk::Widget* w = link; w && !row; w = w->get_parent()) {
        if (w->get_style_context()->has_class("row-card")) row = w;
      }
    }
  }
  g_list_free(toplevels);
  return row;
}

bool hasLabel(Gtk::Widget& root, const std::string& text) {
  for (const auto& t : labelTexts(root)) {
    if (t == text) return true;
  }
  return false;
}

std::string shown() {
  std::string text = " labels shown:";
  for (const auto& t : visibleLabelTexts()) text += "\n  " + t;
  return text;
}

bool underlined(Gtk::Label& label) {
  PangoAttrList* list = gtk_label_get_attributes(label.gobj());
  if (!list) return false;
  PangoAttrIterator* it = pango_attr_list_get_iterator(list);
  const bool found = pango_attr_iterator_get(it, PANGO_ATTR_UNDERLINE) != nullptr;
  pango_attr_iterator_destroy(it);
  return found;
}

features::StudentDialog* openStudentDialog(AppHarness& harness) {
  for (auto* window : openDialogs(harness.window())) {
    if (auto* dialog = dynamic_cast<features::StudentDialog*>(window)) return dialog;
  }
  return nullptr;
}

std::string writePng(const std::filesystem::path& file, int size) {
  auto pixbuf = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, false, 8, size, size);
  pixbuf->fill(0x3366ccff);
  pixbuf->save(file.string(), "png");
  return file.string();
}

struct Ids {
  std::int64_t classId = 0;
  std::int64_t anna = 0;
  std::int64_t ben = 0;
  std::int64_t maths = 0;
  std::int64_t written = 0;
  std::int64_t exam1 = 0;
  std::int64_t exam2 = 0;
};

// Class 7b (2024/25, second half from 1 Feb 2025): Anna Zander and Ben Abel; Mathe with
// "Schriftlich" (weight 2); Anna has a 2- in the first test (before the second half) and was
// absent from the second (after it).
Ids seed(const std::filesystem::path& dir) {
  Ids ids;
  fillClassData(dir, [&](Repositories& r) {
    ids.classId = waitFor(r.classes.create("7b", 2024));
    ids.anna = waitFor(r.students.create(ids.classId, "seed-a", "Anna", "Zander", std::nullopt));
    ids.ben = waitFor(r.students.create(ids.classId, "seed-b", "Ben", "Abel", std::nullopt));
    ids.maths = waitFor(r.subjects.createSubject(ids.classId, "Mathe"));
    ids.written = waitFor(r.subjects.createTrack(ids.maths, "Schriftlich", 2));
    ids.exam1 = waitFor(r.exams.create(ids.written, day(2024, 10, 1), "1"));
    ids.exam2 = waitFor(r.exams.create(ids.written, day(2025, 3, 3), "2"));
    waitFor(r.exams.setGrade(ids.exam1, ids.anna,
                             domain::Grade{2, domain::Tendency::minus}));
    waitFor(r.exams.setAbsent(ids.exam2, ids.anna, true));
  });
  return ids;
}

TEST(StudentsTab, DeactivatingAndReactivatingChangeTheRowInPlace) {
  Ids ids;
  AppHarness harness([&](const std::filesystem::path& dir) { ids = seed(dir); });
  go(harness, app::Routes::schoolClass(ids.classId));
  ASSERT_TRUE(waitUntil([] { return isShown("Abel, Ben"); })) << location(harness) << shown();
  EXPECT_TRUE(isShown("2 Schüler"));

  auto check = [&](bool active) {
    auto* row = rowOf("Abel, Ben");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(hasLabel(*row, "Inaktiv"), !active);
    EXPECT_EQ(buttonIn(*row, "Deaktivieren") != nullptr, active);
    EXPECT_EQ(buttonIn(*row, "Reaktivieren") != nullptr, !active);
    auto avatars = descendantsOf<app::StudentAvatar>(*row);
    ASSERT_EQ(avatars.size(), 1u);
    EXPECT_EQ(avatars[0]->opacity(), active ? 1.0 : app::StudentAvatar::kInactiveOpacity);
    auto* name = dynamic_cast<Gtk::Label*>(buttonIn(*row, "Abel, Ben")->get_child());
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->get_style_context()->has_class("muted"), !active);
    EXPECT_EQ(underlined(*name), active);
  };
  check(true);

  clickIn(*rowOf("Abel, Ben"), "Deaktivieren");
  ASSERT_TRUE(waitUntil([] { return rowOf("Abel, Ben") && buttonIn(*rowOf("Abel, Ben"), "Reaktivieren"); }));
  check(false);
  // The other student is untouched; the list keeps both.
  EXPECT_NE(buttonIn(*rowOf("Zander, Anna"), "Deaktivieren"), nullptr);
  EXPECT_TRUE(isShown("2 Schüler"));

  clickIn(*rowOf("Abel, Ben"), "Reaktivieren");
  ASSERT_TRUE(waitUntil([] { return rowOf("Abel, Ben") && buttonIn(*rowOf("Abel, Ben"), "Deaktivieren"); }));
  check(true);
}

// A change to one student leaves the other rows alone: the row the user is on keeps its
// widget and the keyboard focus.
TEST(StudentsTab, AChangeToOneStudentKeepsTheFocusInAnotherRow) {
  Ids ids;
  AppHarness harness([&](const std::filesystem::path& dir) { ids = seed(dir); });
  go(harness, app::Routes::schoolClass(ids.classId));
  ASSERT_TRUE(waitUntil([] { return isShown("Zander, Anna"); }));
  Gtk::Widget* anna = rowOf("Zander, Anna");
  ASSERT_NE(anna, nullptr);
  auto* edit = buttonIn(*anna, "Bearbeiten");
  ASSERT_NE(edit, nullptr);
  edit->grab_focus();
  ASSERT_TRUE(edit->is_focus());

  clickIn(*rowOf("Abel, Ben"), "Deaktivieren");
  ASSERT_TRUE(waitUntil([] { return buttonIn(*rowOf("Abel, Ben"), "Reaktivieren"); }));
  ASSERT_EQ(rowOf("Zander, Anna"), anna);  // the same widget, not a new one
  EXPECT_TRUE(edit->is_focus());
}

TEST(StudentsTab, DeletingAsksFirstAndCancellingKeepsTheStudent) {
  Ids ids;
  AppHarness harness([&](const std::filesystem::path& dir) { ids = seed(dir); });
  go(harness, app::Routes::schoolClass(ids.classId));
  ASSERT_TRUE(waitUntil([] { return isShown("Abel, Ben"); }));

  clickIn(*rowOf("Abel, Ben"), "Löschen");
  EXPECT_TRUE(isShown("Ben Abel löschen?"));
  click("Abbrechen");
  settleFor(std::chrono::milliseconds(200));
  EXPECT_TRUE(isShown("Abel, Ben"));

  clickIn(*rowOf("Abel, Ben"), "Löschen");
  clickInDialog(harness, "Löschen");
  ASSERT_TRUE(waitUntil([] { return !isShown("Abel, Ben"); }));
  EXPECT_TRUE(isShown("1 Schüler"));
}

TEST(StudentDialog, PictureChoiceImportsRefusesNonImagesAndIsSaved) {
  Ids ids;
  TempDir files;
  AppHarness harness([&](const std::filesystem::path& dir) { ids = seed(dir); });
  go(harness, app::Routes::schoolClass(ids.classId));
  ASSERT_TRUE(waitUntil([] { return isShown("Schüler hinzufügen"); }));

  click("Schüler hinzufügen");
  auto* dialog = openStudentDialog(harness);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->avatarSeed().size(), 6u);  // a fresh seed for a new student
  EXPECT_TRUE(isShown("Neuer Avatar"));
  EXPECT_FALSE(isShown("Bild entfernen"));

  // Enter in the last name with an empty first name: the error, the dialog stays.
  typeText("Nachname", "Meyer");
  pressEnter("Nachname");
  ASSERT_EQ(openStudentDialog(harness), dialog);
  EXPECT_EQ(dialog->errorText(), "Bitte Vor- und Nachnamen eingeben.");

  // "Neuer Avatar" replaces the seed.
  const std::string firstSeed = dialog->avatarSeed();
  click("Neuer Avatar");
  EXPECT_NE(dialog->avatarSeed(), firstSeed);

  // A real picture: busy while it is imported, then stored in the picture store.
  harness.fileChooser().openAnswers.push_back(writePng(files.path() / "big.png", 1600));
  click("Bild wählen");
  ASSERT_EQ(harness.fileChooser().openRequests.size(), 1u);
  EXPECT_EQ(harness.fileChooser().openRequests[0].groupLabel, "Bilder");
  EXPECT_EQ(harness.fileChooser().openRequests[0].extensions,
            (std::vector<std::string>{"png", "jpg", "jpeg", "gif"}));
  if (dialog->busy()) {
    EXPECT_FALSE(get("Bild wählen").is_sensitive());
    EXPECT_FALSE(get("Anlegen").is_sensitive());
    EXPECT_TRUE(get("Neuer Avatar").is_sensitive());
  }
  ASSERT_TRUE(waitUntil([&] { return !dialog->busy(); }, std::chrono::milliseconds(20000)));
  ASSERT_TRUE(dialog->picture().has_value());
  const std::string stored = *dialog->picture();
  EXPECT_TRUE(std::filesystem::exists(harness.dataDir() / "pictures" / stored)) << stored;
  EXPECT_FALSE(dialog->errorText());  // the earlier name error is cleared by the import
  EXPECT_TRUE(get("Bild wählen").is_sensitive());
  EXPECT_TRUE(isShown("Bild entfernen"));
  EXPECT_FALSE(isShown("Neuer Avatar"));

  // Bytes that are no image: the dialog's own message, the picture stays.
  { std::ofstream(files.path() / "fake.png") << "not an image at all"; }
  harness.fileChooser().openAnswers.push_back((files.path() / "fake.png").string());
  click("Bild wählen");
  ASSERT_TRUE(waitUntil([&] { return !dialog->busy() && dialog->errorText(); }));
  EXPECT_EQ(dialog->errorText(), "Das Bild konnte nicht gelesen werden.");
  EXPECT_EQ(dialog->picture(), stored);

  // A cancelled choice changes nothing.
  click("Bild wählen");
  EXPECT_EQ(dialog->picture(), stored);

  typeText("Vorname", "  Mia ");
  click("Anlegen");
  ASSERT_TRUE(waitUntil([] { return isShown("Meyer, Mia"); }));
  auto avatars = descendantsOf<app::StudentAvatar>(*rowOf("Meyer, Mia"));
  ASSERT_EQ(avatars.size(), 1u);
  EXPECT_FALSE(avatars[0]->drawnSeed());  // the picture is drawn, not the generated avatar

  // Editing: removing the picture falls back to the avatar and is saved so.
  clickIn(*rowOf("Meyer, Mia"), "Bearbeiten");
  dialog = openStudentDialog(harness);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->picture(), stored);
  click("Bild entfernen");
  EXPECT_FALSE(dialog->picture());
  click("Speichern");
  ASSERT_TRUE(waitUntil([] {
    auto* row = rowOf("Meyer, Mia");
    if (!row) return false;
    auto found = descendantsOf<app::StudentAvatar>(*row);
    return found.size() == 1 && found[0]->drawnSeed().has_value();
  }));
}

std::vector<features::TermGradeRow*> termRows(AppHarness& harness) {
  return descendantsOf<features::TermGradeRow>(harness.root());
}

void chooseInDropDown(features::TermGradeRow& row, const std::string& option) {
  row.dropDown().clicked();
  settle();
  auto* popover = row.dropDown().get_popover();
  ASSERT_NE(popover, nullptr);
  clickIn(*popover, option);
}

TEST(StudentScreen, ShowsResultsAndStoresAndResetsTermGrades) {
  Ids ids;
  AppHarness harness([&](const std::filesystem::path& dir) { ids = seed(dir); });
  go(harness, app::Routes::student(ids.classId, ids.anna));
  ASSERT_TRUE(waitUntil([] { return isShown("Anna Zander"); }));
  EXPECT_TRUE(isShown("7b · 24/25"));
  EXPECT_TRUE(isShown("Schriftlich (2)"));

  // The results: the grade and the absence as badges, each opening its exam.
  auto* badge = dynamic_cast<Gtk::Button*>(&get("2-"));
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->get_tooltip_text(), "1 · 01.10.2024");
  EXPECT_TRUE(isShown("abw."));
  EXPECT_TRUE(isShown("Ø 2,3"));
  // Two decimals chosen on the settings page: the screen opens with them; set back, the
  // averages follow at once.
  go(harness, app::Routes::settings);
  ASSERT_TRUE(waitUntil([] { return isShown("Anzeige"); }));
  auto* decimals = dynamic_cast<Gtk::ComboBoxText*>(&get("Nachkommastellen bei Durchschnitten"));
  ASSERT_NE(decimals, nullptr);
  decimals->set_active_text("Zwei Stellen (2,33)");
  go(harness, app::Routes::student(ids.classId, ids.anna));
  ASSERT_TRUE(waitUntil([] { return isShown("Ø 2,33"); })) << shown();
  EXPECT_FALSE(isShown("Ø 2,3"));
  // The term rows follow the setting too, not only the tracks.
  for (auto* row : termRows(harness)) {
    int averages = 0;
    for (const auto& text : labelTexts(*row)) {
      if (!text.starts_with("Durchschnitt ")) continue;
      ++averages;
      EXPECT_TRUE(std::regex_match(text, std::regex("Durchschnitt [1-6],[0-9]{2}"))) << text;
    }
    EXPECT_EQ(averages, 1);
  }
  harness.services().notifier(app::services::averageDecimals).set(1);
  ASSERT_TRUE(waitUntil([] { return isShown("Ø 2,3"); })) << shown();
  EXPECT_FALSE(isShown("Ø 2,33"));

  // Midterm: its exam counts (2- → 2,3, suggestion 2); final term: the same grade.
  auto rows = termRows(harness);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1]->shownText(), "2 (Vorschlag)");
  EXPECT_EQ(rows[1]->look(), features::TermGradeRow::Look::suggested);
  EXPECT_EQ(rows[1]->resetButton(), nullptr);
  // The drop-down tells assistive technology its value and shows an arrow like the others.
  EXPECT_EQ(rows[1]->dropDown().get_accessible()->get_description(), "2 (Vorschlag)");
  auto arrows = descendantsOf<Gtk::Image>(rows[1]->dropDown());
  ASSERT_EQ(arrows.size(), 1u);
  EXPECT_EQ(arrows[0]->property_icon_name().get_value(), "pan-down-symbolic");
  EXPECT_TRUE(arrows[0]->get_mapped());

  // Choosing the suggested grade stores it: plain, with "Auf Vorschlag zurücksetzen".
  chooseInDropDown(*rows[1], "2");
  ASSERT_TRUE(waitUntil([&] {
    auto r = termRows(harness);
    return r.size() == 2 && r[1]->look() == features::TermGradeRow::Look::storedEqual;
  }));
  rows = termRows(harness);
  EXPECT_EQ(rows[1]->shownText(), "2");
  ASSERT_NE(rows[1]->resetButton(), nullptr);
  EXPECT_EQ(rows[1]->resetButton()->get_tooltip_text(), "Auf Vorschlag zurücksetzen");

  // Another grade overrides the suggestion: error colour, "Abweichend vom Vorschlag".
  chooseInDropDown(*rows[1], "4");
  ASSERT_TRUE(waitUntil([&] {
    auto r = termRows(harness);
    return r.size() == 2 && r[1]->look() == features::TermGradeRow::Look::overridden;
  }));
  rows = termRows(harness);
  EXPECT_EQ(rows[1]->shownText(), "4");
  EXPECT_EQ(rows[1]->dropDown().get_accessible()->get_description(), "4");
  ASSERT_NE(rows[1]->resetButton(), nullptr);
  EXPECT_EQ(rows[1]->resetButton()->get_tooltip_text(), "Abweichend vom Vorschlag");

  // Reset: the row follows the suggestion again.
  rows[1]->resetButton()->clicked();
  ASSERT_TRUE(waitUntil([&] {
    auto r = termRows(harness);
    return r.size() == 2 && r[1]->look() == features::TermGradeRow::Look::suggested;
  }));
  EXPECT_EQ(termRows(harness)[1]->shownText(), "2 (Vorschlag)");
  EXPECT_EQ(termRows(harness)[1]->resetButton(), nullptr);

  // A badge opens its exam.
  dynamic_cast<Gtk::Button&>(get("2-")).clicked();
  settle();
  EXPECT_EQ(location(harness), app::Routes::exam(ids.classId, ids.exam1));
}

TEST(StudentScreen, WithoutResultsTheTermGradeShowsTheDashAndAMissingStudentIsSaid) {
  Ids ids;
  AppHarness harness([&](const std::filesystem::path& dir) { ids = seed(dir); });
  go(harness, app::Routes::student(ids.classId, ids.ben));
  ASSERT_TRUE(waitUntil([] { return isShown("Ben Abel"); }));
  EXPECT_TRUE(isShown("Noch keine Noten."));
  auto rows = termRows(harness);
  ASSERT_EQ(rows.size(), 2u);
  for (auto* row : rows) {
    EXPECT_EQ(row->shownText(), "–");
    EXPECT_EQ(row->resetButton(), nullptr);
  }

  go(harness, app::Routes::student(ids.classId, 9999));
  ASSERT_TRUE(waitUntil([] { return isShown("Dieser Schüler existiert nicht mehr."); }));
}

// Choosing a term grade updates the page in place: it stays scrolled where it was and the
// drop-down keeps the keyboard focus.
TEST(StudentScreen, ChoosingATermGradeKeepsTheScrollPositionAndTheFocus) {
  Ids ids;
  AppHarness harness([&](const std::filesystem::path& dir) {
    ids = seed(dir);
    fillClassData(dir, [&](Repositories& r) {
      for (int i = 1; i <= 12; ++i) {
        (void)waitFor(r.subjects.createSubject(ids.classId, "Fach " + std::to_string(i)));
      }
    });
  });
  go(harness, app::Routes::student(ids.classId, ids.anna));
  ASSERT_TRUE(waitUntil([&] { return termRows(harness).size() == 26; })) << shown();
  auto* row = termRows(harness).back();
  auto* scroller = ancestorOf<Gtk::ScrolledWindow>(*row);
  ASSERT_NE(scroller, nullptr);
  auto adjustment = scroller->get_vadjustment();
  ASSERT_TRUE(waitUntil([&] { return adjustment->get_upper() > adjustment->get_page_size(); }))
      << "the page must be taller than the window";
  adjustment->set_value(adjustment->get_upper() - adjustment->get_page_size());
  settle();
  const double scrolled = adjustment->get_value();
  ASSERT_GT(scrolled, 0);

  row->dropDown().grab_focus();
  chooseInDropDown(*row, "5");
  ASSERT_TRUE(waitUntil([&] { return termRows(harness).back()->shownText() == "5"; }));
  settle();
  ASSERT_EQ(termRows(harness).back(), row);  // the same row, updated in place
  EXPECT_EQ(ancestorOf<Gtk::ScrolledWindow>(*row), scroller);
  EXPECT_EQ(adjustment->get_value(), scrolled);
  EXPECT_TRUE(row->dropDown().is_focus());
}

}  // namespace
}  // namespace vidaroradi::testing::ui
