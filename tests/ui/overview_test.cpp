// The class overview: the grade cells' colours and tooltips, the term choice and the link
// to the student screen, on a real database prepared through the repositories.

#include <gtest/gtest.h>

#include <gtkmm/button.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/notebook.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/scrollbar.h>

#include <algorithm>
#include <atk/atk.h>

#include "app/app_services.h"
#include "app/data_services.h"
#include "app/router/routes.h"
#include "app/views/student_avatar.h"
#include "features/classes/overview_tab.h"
#include "features/students/students_tab.h"
#include "features/subjects/subjects_tab.h"
#include "ui/class_data.h"
#include "ui/support/app_harness.h"
#include "ui/support/capture.h"
#include "ui/support/tree.h"
#include "ui/support/wait.h"
#include "ui/support/widgets.h"

namespace vidaroradi::testing::ui {
namespace {

using Look = features::OverviewGradeCell::Look;

struct Ids {
  std::int64_t classId = 0;
  std::int64_t anna = 0;
  std::int64_t ben = 0;
  std::int64_t secondExam = 0;  // Mathe, after 1 February
};

// Class 7b, second half from 1 Feb 2025. Mathe, one track: Anna has a 2 before the second
// half and a 4 after it (midterm average 2, year average 3) and a stored year grade of 2;
// Ben (deactivated) has a 1 in the first half only, and a stored midterm 1. Deutsch: no
// results at all.
Ids seed(const std::filesystem::path& dir) {
  Ids ids;
  fillClassData(dir, [&](Repositories& r) {
    ids.classId = waitFor(r.classes.create("7b", 2024));
    ids.anna = waitFor(r.students.create(ids.classId, "s1", "Anna", "Zander", std::nullopt));
    ids.ben = waitFor(r.students.create(ids.classId, "s2", "Ben", "Abel", std::nullopt));
    const auto maths = waitFor(r.subjects.createSubject(ids.classId, "Mathe"));
    (void)waitFor(r.subjects.createSubject(ids.classId, "Deutsch"));
    const auto track = waitFor(r.subjects.createTrack(maths, "Schriftlich", 1));
    const auto first = waitFor(r.exams.create(track, day(2024, 11, 4), "1"));
    const auto second = waitFor(r.exams.create(track, day(2025, 3, 10), "2"));
    ids.secondExam = second;
    waitFor(r.exams.setGrade(first, ids.anna, domain::Grade{2}));
    waitFor(r.exams.setGrade(second, ids.anna, domain::Grade{4}));
    waitFor(r.exams.setGrade(first, ids.ben, domain::Grade{1}));
    waitFor(r.exams.setTermGrade(ids.classId, ids.anna, maths, domain::Term::finalTerm, 2));
    waitFor(r.exams.setTermGrade(ids.classId, ids.ben, maths, domain::Term::midterm, 1));
    waitFor(r.students.setActive(ids.ben, false));
  });
  return ids;
}

features::OverviewTab* openOverview(AppHarness& harness, std::int64_t classId) {
  harness.services().read(app::services::router)->go(app::Routes::schoolClass(classId));
  // The class loads in the background: wait for its page (and then its overview tab, made
  // when first shown) however slow the machine.
  waitUntil([&] { return descendantsOf<Gtk::Notebook>(harness.root()).size() == 1; });
  auto notebooks = descendantsOf<Gtk::Notebook>(harness.root());
  if (notebooks.size() != 1) return nullptr;
  notebooks[0]->set_current_page(2);
  waitUntil([&] { return descendantsOf<features::OverviewTab>(harness.root()).size() == 1; });
  auto tabs = descendantsOf<features::OverviewTab>(harness.root());
  return tabs.size() == 1 ? tabs[0] : nullptr;
}

// The grade cells row by row (students in name order: Abel, Zander), subjects in order.
std::vector<features::OverviewGradeCell*> cells(features::OverviewTab& tab) {
  return descendantsOf<features::OverviewGradeCell>(tab);
}

std::string shownIn(Gtk::Widget& root) {
  std::string shown;
  for (const auto& t : labelTexts(root)) shown += "\n  " + t;
  return "labels shown:" + shown;
}

struct Expected {
  std::string grade;
  Look look;
  std::string average;
  std::string tooltip;
};

void expectCells(features::OverviewTab& tab, const std::vector<Expected>& expected,
                 const char* term) {
  // The table keeps its cells in reading order: row by row, subjects in order.
  auto found = cells(tab);
  ASSERT_EQ(found.size(), expected.size()) << term;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(std::string(term) + " cell " + std::to_string(i));
    EXPECT_EQ(found[i]->gradeText(), expected[i].grade);
    EXPECT_EQ(found[i]->look(), expected[i].look);
    EXPECT_EQ(found[i]->averageText(), expected[i].average);
    EXPECT_EQ(found[i]->tooltipText(), expected[i].tooltip);
  }
}

// The colour the theme gives the grade: red for an override, muted grey for a suggestion.
Gdk::RGBA colourOf(features::OverviewGradeCell& cell) {
  auto context = cell.gradeLabel().get_style_context();
  return context->get_color(context->get_state());
}

TEST(OverviewTab, CellsShowWhereTheirGradeComesFromForEachTerm) {
  Ids ids;
  AppHarness harness([&](const std::filesystem::path& dir) { ids = seed(dir); });
  auto* tab = openOverview(harness, ids.classId);
  ASSERT_NE(tab, nullptr);
  ASSERT_TRUE(waitUntil([&] { return cells(*tab).size() == 4; })) << shownIn(*tab);
  EXPECT_EQ(tab->term(), domain::Term::finalTerm);  // "Jahresende" first
  auto combos = descendantsOf<Gtk::ComboBoxText>(*tab);
  ASSERT_EQ(combos.size(), 1u);
  EXPECT_EQ(combos[0]->get_active_text(), "Jahresende");
  // The term choice and the table are on screen, and a table narrower than the tab gets no
  // horizontal scroll bar.
  auto scrollers = descendantsOf<Gtk::ScrolledWindow>(*tab);
  ASSERT_EQ(scrollers.size(), 1u);
  auto& scroller = *scrollers[0];
  ASSERT_TRUE(waitUntil([&] { return scroller.get_allocated_width() > 400; }));
  settle();
  EXPECT_TRUE(combos[0]->get_mapped());
  EXPECT_TRUE(cells(*tab)[0]->get_mapped());
  // The scrolled window settles its scroll bars over a few size allocations.
  EXPECT_TRUE(waitUntil([&] { return !scroller.get_hscrollbar()->get_mapped(); }))
      << scroller.get_hadjustment()->get_upper() << " > " << scroller.get_allocated_width();

  expectCells(*tab,
              {
                  // Abel: suggestion 1 from the 1, nothing stored for the year.
                  {"1", Look::suggested, "1,0", "Durchschnitt 1,0 · Vorschlag"},
                  {"–", Look::suggested, "–", "Durchschnitt –"},
                  // Zander: a stored 2 against the suggested 3.
                  {"2", Look::overridden, "3,0", "Durchschnitt 3,0 · Abweichend vom Vorschlag"},
                  {"–", Look::suggested, "–", "Durchschnitt –"},
              },
              "Jahresende");
  auto found = cells(*tab);
  for (auto* cell : found) {
    const Gdk::RGBA colour = colourOf(*cell);
    if (cell->look() == Look::overridden) {
      EXPECT_EQ(colour.get_red_u() >> 8, 0xdc);
      EXPECT_EQ(colour.get_green_u() >> 8, 0x26);
    } else {
      EXPECT_EQ(colour.get_red_u() >> 8, 0x71);  // the muted colour
    }
  }

  // "Halbjahr": only the exam before 1 February counts; Ben's stored 1 equals his suggestion.
  combos[0]->set_active(0);  // "Halbjahr"
  settle();
  EXPECT_EQ(tab->term(), domain::Term::midterm);
  expectCells(*tab,
              {
                  {"1", Look::stored, "1,0", "Durchschnitt 1,0"},
                  {"–", Look::suggested, "–", "Durchschnitt –"},
                  {"2", Look::suggested, "2,0", "Durchschnitt 2,0 · Vorschlag"},
                  {"–", Look::suggested, "–", "Durchschnitt –"},
              },
              "Halbjahr");
  EXPECT_EQ(combos[0]->get_active_text(), "Halbjahr");
  for (auto* cell : cells(*tab)) {
    if (cell->look() == Look::stored) {
      EXPECT_EQ(colourOf(*cell).get_red_u() >> 8, 0x09);  // the normal text colour
    }
  }

  // The inactive student's avatar is drawn in its inactive form; clicking opens his page.
  auto avatars = descendantsOf<app::StudentAvatar>(*tab);
  ASSERT_EQ(avatars.size(), 2u);
  int inactive = 0;
  for (auto* avatar : avatars) inactive += avatar->opacity() < 1.0 ? 1 : 0;
  EXPECT_EQ(inactive, 1);
  Gtk::Button* studentLink = nullptr;
  for (auto* button : descendantsOf<Gtk::Button>(*tab)) {
    if (button->get_accessible()->get_name() == "Abel, Ben") studentLink = button;
  }
  ASSERT_NE(studentLink, nullptr);
  studentLink->clicked();
  settle();
  EXPECT_EQ(harness.services().read(app::services::router)->location(),
            app::Routes::student(ids.classId, ids.ben));
}

TEST(OverviewTab, EmptyClassesSayWhatIsMissing) {
  std::int64_t noStudents = 0, noSubjects = 0;
  AppHarness harness([&](const std::filesystem::path& dir) {
    fillClassData(dir, [&](Repositories& r) {
      noStudents = waitFor(r.classes.create("5a", 2024));
      (void)waitFor(r.subjects.createSubject(noStudents, "Mathe"));
      noSubjects = waitFor(r.classes.create("5b", 2024));
      (void)waitFor(r.students.create(noSubjects, "s", "Anna", "Zander", std::nullopt));
    });
  });
  auto* tab = openOverview(harness, noStudents);
  ASSERT_NE(tab, nullptr);
  ASSERT_TRUE(waitUntil([&] {
    for (const auto& t : labelTexts(*tab)) {
      if (t == "Noch keine Schüler in dieser Klasse.") return true;
    }
    return false;
  }));
  tab = openOverview(harness, noSubjects);
  ASSERT_NE(tab, nullptr);
  ASSERT_TRUE(waitUntil([&] {
    for (const auto& t : labelTexts(*tab)) {
      if (t == "Noch keine Fächer in dieser Klasse.") return true;
    }
    return false;
  }));
}

// Editing the class updates its view in place: the chosen tab, the overview's term and the
// overview itself stay as they were.
TEST(OverviewTab, EditingTheClassKeepsTheTabAndTheTermChoice) {
  Ids ids;
  AppHarness harness([&](const std::filesystem::path& dir) { ids = seed(dir); });
  auto* tab = openOverview(harness, ids.classId);
  ASSERT_NE(tab, nullptr);
  ASSERT_TRUE(waitUntil([&] { return cells(*tab).size() == 4; })) << shownIn(*tab);
  auto combos = descendantsOf<Gtk::ComboBoxText>(*tab);
  ASSERT_EQ(combos.size(), 1u);
  combos[0]->set_active(0);  // "Halbjahr", as choosing it in the drop-down does
  settle();
  ASSERT_EQ(tab->term(), domain::Term::midterm);

  // The class's "Bearbeiten" is the one on screen (the student rows' are on a hidden tab).
  Gtk::Button* edit = nullptr;
  for (auto* w : findAll("Bearbeiten")) {
    if (auto* b = dynamic_cast<Gtk::Button*>(w); b && b->get_mapped()) edit = b;
  }
  ASSERT_NE(edit, nullptr);
  edit->clicked();
  settle();
  typeText("Name", "7c");
  click("Speichern");
  ASSERT_TRUE(waitUntil([] { return isShown("7c"); }));
  auto notebooks = descendantsOf<Gtk::Notebook>(harness.root());
  ASSERT_EQ(notebooks.size(), 1u);
  EXPECT_EQ(notebooks[0]->get_current_page(), 2);
  auto tabs = descendantsOf<features::OverviewTab>(harness.root());
  ASSERT_EQ(tabs.size(), 1u);
  ASSERT_EQ(tabs[0], tab);  // the same tab, not a new one
  EXPECT_EQ(tab->term(), domain::Term::midterm);
  EXPECT_EQ(combos[0]->get_active_text(), "Halbjahr");
}

// The students' names in the order assistive technology meets them below the widget: the
// student links (push buttons) of its accessibility tree, depth first.
void collectLinks(AtkObject* object, std::vector<std::string>& names) {
  const int n = atk_object_get_n_accessible_children(object);
  for (int i = 0; i < n; ++i) {
    AtkObject* child = atk_object_ref_accessible_child(object, i);
    if (!child) continue;
    if (atk_object_get_role(child) == ATK_ROLE_PUSH_BUTTON) {
      const char* name = atk_object_get_name(child);
      names.emplace_back(name ? name : "");
    } else {
      collectLinks(child, names);
    }
    g_object_unref(child);
  }
}

int textWidth(Gtk::Label& label) {
  int width = 0;
  int height = 0;
  label.get_layout()->get_pixel_size(width, height);
  return width;
}

// Fifteen subjects at 1280 pixels: the names keep their column, whole, and stay where they
// are while the subjects scroll sideways under them; the subject headers tell their full
// names; assistive technology meets the rows from the top, as the screen shows them.
TEST(OverviewTab, FifteenSubjectsScrollSidewaysUnderNamesThatStayWholeAndInPlace) {
  const std::vector<std::pair<std::string, std::string>> names = {
      {"Dietrich", "Clara"}, {"Dietrich", "Jürgen"}, {"Dietrich", "Özlem"},
      {"Fischer", "Jonas"},  {"Krüger", "Henrik"},   {"Lorenz", "Mats"}};
  std::int64_t classId = 0;
  AppHarness harness([&](const std::filesystem::path& dir) {
    fillClassData(dir, [&](Repositories& r) {
      classId = waitFor(r.classes.create("7b", 2024));
      for (const auto& [last, first] : names) {
        (void)waitFor(r.students.create(classId, last + first, first, last, std::nullopt));
      }
      for (int s = 1; s <= 15; ++s) {
        (void)waitFor(r.subjects.createSubject(classId, "Naturwissenschaften " + std::to_string(s)));
      }
    });
  });
  harness.window().resize(1280, 720);
  auto* tab = openOverview(harness, classId);
  ASSERT_NE(tab, nullptr);
  ASSERT_TRUE(waitUntil([&] { return cells(*tab).size() == 6 * 15; })) << shownIn(*tab);
  auto tables = descendantsOf<features::OverviewTable>(*tab);
  ASSERT_EQ(tables.size(), 1u);
  auto& table = *tables.front();
  auto scrollers = descendantsOf<Gtk::ScrolledWindow>(*tab);
  ASSERT_EQ(scrollers.size(), 1u);
  auto horizontal = scrollers.front()->get_hadjustment();
  ASSERT_TRUE(waitUntil([&] { return horizontal->get_upper() > horizontal->get_page_size() + 100; }))
      << "the subjects are wider than the tab";
  settle();

  // The subject headers: each cut name is read whole in its tooltip.
  const auto headers = table.subjectHeaders();
  ASSERT_EQ(headers.size(), 15u);
  for (std::size_t s = 0; s < headers.size(); ++s) {
    EXPECT_EQ(headers[s]->get_tooltip_text(), "Naturwissenschaften " + std::to_string(s + 1));
  }

  auto nameLabels = [&] {
    std::vector<Gtk::Label*> labels;
    for (auto* cell : table.nameCells()) labels.push_back(descendantsOf<Gtk::Label>(*cell).front());
    return labels;
  };
  auto expectNamesShownWhole = [&](const char* when) {
    SCOPED_TRACE(when);
    auto picture = captureWindow(harness.window());
    const auto scroller = boundsInWindow(*scrollers.front());
    for (auto* label : nameLabels()) {
      SCOPED_TRACE(label->get_text());
      EXPECT_FALSE(label->get_layout()->is_ellipsized()) << "the name is cut";
      const auto at = boundsInWindow(*label);
      EXPECT_GE(at.get_x(), scroller.get_x()) << "the name column left the tab";
      // The name's text is drawn there, over whatever subject lies beneath: dark pixels
      // reach the end of the name.
      int rightmost = -1;
      for (int x = at.get_x(); x < at.get_x() + at.get_width(); ++x) {
        for (int y = at.get_y(); y < at.get_y() + at.get_height(); ++y) {
          const Rgb c = pixelAt(picture, x, y);
          if (c.r < 100 && c.g < 100 && c.b < 100) rightmost = x;
        }
      }
      EXPECT_GE(rightmost, at.get_x() + textWidth(*label) - 3);
    }
  };
  expectNamesShownWhole("before scrolling");
  std::vector<int> before;
  for (auto* label : nameLabels()) before.push_back(boundsInWindow(*label).get_x());
  const int firstHeader = boundsInWindow(*headers.front()).get_x();

  // The horizontal scroll bar moved all the way to the right.
  horizontal->set_value(horizontal->get_upper() - horizontal->get_page_size());
  settleFor(std::chrono::milliseconds(100));
  EXPECT_LT(boundsInWindow(*headers.front()).get_x(), firstHeader - 100) << "the subjects scrolled";
  std::vector<int> after;
  for (auto* label : nameLabels()) after.push_back(boundsInWindow(*label).get_x());
  EXPECT_EQ(after, before) << "the names stay in place";
  expectNamesShownWhole("scrolled to the right");
  // The last subject is in view beside the names.
  const auto last = boundsInWindow(*headers.back());
  const auto scroller = boundsInWindow(*scrollers.front());
  EXPECT_LE(last.get_x() + last.get_width(), scroller.get_x() + scroller.get_width());

  // Assistive technology: the student links from the top, in the order on screen.
  std::vector<std::string> heard;
  collectLinks(table.get_accessible()->gobj(), heard);
  std::vector<std::string> shown;
  for (const auto& [last, first] : names) shown.push_back(last + ", " + first);
  EXPECT_EQ(heard, shown);
}

}  // namespace
// Opening a class makes only the students tab; the other two are made when first shown and
// kept from then on.
TEST(OverviewTab, IsMadeOnlyWhenItsTabIsFirstShown) {
  Ids ids;
  AppHarness harness([&](const std::filesystem::path& dir) { ids = seed(dir); });
  harness.services().read(app::services::router)->go(app::Routes::schoolClass(ids.classId));
  ASSERT_TRUE(waitUntil([&] { return descendantsOf<Gtk::Notebook>(harness.root()).size() == 1; }));
  settle();
  auto& notebook = *descendantsOf<Gtk::Notebook>(harness.root())[0];
  EXPECT_EQ(descendantsOf<features::StudentsTab>(harness.root()).size(), 1u);
  EXPECT_TRUE(descendantsOf<features::SubjectsTab>(harness.root()).empty());
  EXPECT_TRUE(descendantsOf<features::OverviewTab>(harness.root()).empty());

  notebook.set_current_page(2);
  settle();
  auto made = descendantsOf<features::OverviewTab>(harness.root());
  ASSERT_EQ(made.size(), 1u);
  EXPECT_TRUE(descendantsOf<features::SubjectsTab>(harness.root()).empty());
  ASSERT_TRUE(waitUntil([&] { return cells(*made[0]).size() == 4; })) << shownIn(*made[0]);
  EXPECT_TRUE(cells(*made[0])[0]->get_mapped());

  notebook.set_current_page(1);
  settle();
  EXPECT_EQ(descendantsOf<features::SubjectsTab>(harness.root()).size(), 1u);
  notebook.set_current_page(2);
  settle();
  auto again = descendantsOf<features::OverviewTab>(harness.root());
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0], made[0]);
}

// A new result changes the cells it touches in place: the same widgets, new texts; the
// table is not made again.
TEST(OverviewTab, AGradeChangeUpdatesTheCellsInPlace) {
  Ids ids;
  AppHarness harness([&](const std::filesystem::path& dir) { ids = seed(dir); });
  auto* tab = openOverview(harness, ids.classId);
  ASSERT_NE(tab, nullptr);
  ASSERT_TRUE(waitUntil([&] { return cells(*tab).size() == 4; })) << shownIn(*tab);
  auto before = cells(*tab);
  std::sort(before.begin(), before.end());
  features::OverviewGradeCell* zanderMathe = nullptr;
  for (auto* cell : before) {
    if (cell->look() == Look::overridden) zanderMathe = cell;
  }
  ASSERT_NE(zanderMathe, nullptr);
  ASSERT_EQ(zanderMathe->averageText(), "3,0");

  // Anna's 4 after the half-year becomes a 2: average 2,0, which her stored 2 now matches.
  auto exams = harness.services().read(app::services::examRepository);
  waitFor(exams->setGrade(ids.secondExam, ids.anna, domain::Grade{2}));
  ASSERT_TRUE(waitUntil([&] { return zanderMathe->averageText() == "2,0"; })) << shownIn(*tab);
  EXPECT_EQ(zanderMathe->gradeText(), "2");
  EXPECT_EQ(zanderMathe->look(), Look::stored);
  EXPECT_EQ(zanderMathe->get_text(), "2\n2,0");
  EXPECT_EQ(zanderMathe->tooltipText(), "Durchschnitt 2,0");
  auto after = cells(*tab);
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, before);
  EXPECT_TRUE(zanderMathe->get_mapped());
}

}  // namespace vidaroradi::testing::ui
