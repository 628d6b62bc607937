// The exam screen in a narrow, a middle and a wide window, as the window shows it: the names
// keep at least the part that tells them apart (the sidebar and the side column give way
// first), and in a wide window the rows keep a readable width with the name near its field.

#include <gtest/gtest.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/app_services.h"
#include "app/app_shell.h"
#include "app/sidebar_layout.h"
#include "app/views/distinguishing_prefix.h"
#include "features/exams/entry_list.h"
#include "ui/exams/exam_fixture.h"
#include "ui/support/capture.h"
#include "ui/support/input.h"
#include "ui/support/pointer.h"
#include "ui/support/tree.h"
#include "ui/support/wait.h"
#include "ui/support/widgets.h"

namespace vidaroradi::testing::ui {
namespace {

const std::vector<std::pair<std::string, std::string>> kFamilyClass = {
    {"Dietrich", "Clara"},  {"Dietrich", "Jürgen"}, {"Dietrich", "Luca"},
    {"Dietrich", "Selin"},  {"Dietrich", "Özlem"},  {"Fischer", "Jonas"},
    {"Fischer", "Lea"},     {"Kraus", "Levin"},
    {"von Hohenberg-Wittelsbach", "Anna-Katharina Maria"},
};
constexpr const char* kLongName = "von Hohenberg-Wittelsbach, Anna-Katharina Maria";

int textWidth(Gtk::Label& label, const std::string& text) {
  int width = 0;
  int height = 0;
  label.create_pango_layout(text)->get_pixel_size(width, height);
  return width;
}

// The rightmost column of the label's area, in the window, with a text pixel (dark) in it.
int rightmostTextPixel(const Glib::RefPtr<Gdk::Pixbuf>& picture, Gtk::Widget& label) {
  const auto at = boundsInWindow(label);
  int rightmost = -1;
  const int right = std::min(at.get_x() + at.get_width(), picture->get_width());
  for (int x = at.get_x(); x < right; ++x) {
    for (int y = at.get_y(); y < at.get_y() + at.get_height(); ++y) {
      const Rgb c = pixelAt(picture, x, y);
      if (c.r < 100 && c.g < 100 && c.b < 100) {
        rightmost = x;
        break;
      }
    }
  }
  return rightmost;
}

app::AppShell& shellOf(AppHarness& harness) {
  auto shells = descendantsOf<app::AppShell>(harness.root());
  if (shells.size() != 1) throw std::runtime_error("no shell shown");
  return *shells.front();
}

struct WindowCase {
  int width;
  int height;
  // The teacher expanded the sidebar again after it collapsed by itself.
  bool sidebarExpandedByHand;
  bool sidebarCollapsed;
  bool columnBeside;
};

TEST(ExamWidths, NamesKeepWhatTellsThemApartAndRowsKeepAReadableWidth) {
  const WindowCase cases[] = {
      {1024, 640, false, true, true},
      {1024, 640, true, false, false},
      {1280, 720, false, false, true},
      {1920, 1080, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " × " + std::to_string(c.height) +
                 (c.sidebarExpandedByHand ? ", sidebar expanded by hand" : ""));
    ExamFixture fixture;
    AppHarness harness([&](const auto& dir) {
      ExamFixtureOptions options;
      options.names = kFamilyClass;
      options.totalPoints = 45.0;
      fixture = prepareExamClass(dir, options);
    });
    harness.window().resize(c.width, c.height);
    auto& view = openExam(harness, fixture);
    if (c.sidebarExpandedByHand) {
      ASSERT_TRUE(waitUntil([] { return isShown("Seitenleiste ausklappen"); }));
      click("Seitenleiste ausklappen");
    }
    settleFor(std::chrono::milliseconds(100));
    ASSERT_TRUE(waitUntil([&] { return view.entryList().complete(); }));
    settle();

    const auto window = boundsOnScreen(harness.window());
    EXPECT_EQ(window.get_width(), c.width) << "the screen does not fit the window's width";
    const auto& layout = harness.services().read(app::services::sidebarLayout);
    EXPECT_EQ(layout.shownCollapsed(), c.sidebarCollapsed);
    EXPECT_FALSE(layout.collapsed) << "collapsing by itself is not the teacher's choice";
    EXPECT_EQ(boundsInWindow(shellOf(harness).sidebarArea()).get_width(),
              c.sidebarCollapsed ? 60 : 260);
    EXPECT_EQ(view.columnBeside(), c.columnBeside);

    auto picture = captureWindow(harness.window());
    auto& list = view.entryList();
    ASSERT_EQ(list.size(), kFamilyClass.size());
    std::vector<std::string> names;
    for (std::size_t i = 0; i < list.size(); ++i) names.push_back(list.row(i).nameLabel().get_text());
    const auto parts = app::distinguishingPrefixes(names);
    int widest = 0;
    for (const auto& name : names) widest = std::max(widest, textWidth(list.row(0).nameLabel(), name));
    for (std::size_t i = 0; i < list.size(); ++i) {
      auto& row = list.row(i);
      auto& label = row.nameLabel();
      const std::string& name = names[i];
      SCOPED_TRACE(name);
      const auto at = boundsInWindow(label);
      // Never less than the part that tells the name apart, followed by "…".
      const bool whole = parts[i] == name;
      EXPECT_GE(at.get_width(), textWidth(label, whole ? name : parts[i] + "…"));
      const int shownTo = rightmostTextPixel(picture, label);
      EXPECT_GE(shownTo, at.get_x() + textWidth(label, parts[i]) - 3)
          << "the shown text ends before the part that tells it apart";
      if (name != kLongName) {
        EXPECT_FALSE(label.get_layout()->is_ellipsized()) << "a name of the family is cut";
        EXPECT_GE(shownTo, at.get_x() + textWidth(label, name) - 3);
      }
      // Row and field lie inside the window.
      const auto cell = boundsInWindow(row.cell());
      EXPECT_LE(cell.get_x() + cell.get_width(), c.width);
      if (c.width >= 1920) {
        // The name stays close to its field: the name column is as wide as the widest name
        // (or a readable least width), not a stretched row.
        EXPECT_LE(at.get_width(), std::max(widest, 200) + 2);
        EXPECT_LE(cell.get_x() - (at.get_x() + at.get_width()), 12 + 2);
      }
    }
    const auto rows = boundsInWindow(list);
    EXPECT_LE(rows.get_width(), features::ExamView::kReadableMax);
    const auto stats = boundsInWindow(view.statsPanel());
    if (c.columnBeside) {
      EXPECT_GE(stats.get_x(), rows.get_x() + rows.get_width()) << "the column stands beside";
      EXPECT_LE(stats.get_x() - (rows.get_x() + rows.get_width()), 16 + 2)
          << "the column stands right beside the list";
    } else {
      EXPECT_GE(stats.get_y(), rows.get_y() + rows.get_height()) << "the column stands below";
    }
  }
}

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kRowHighlight{244, 244, 245};

TEST(ExamWidths, TheRowUnderThePointerAndTheRowBeingTypedInStandOut) {
  ExamFixture fixture;
  AppHarness harness([&](const auto& dir) {
    ExamFixtureOptions options;
    options.names = kFamilyClass;
    options.totalPoints = 45.0;
    fixture = prepareExamClass(dir, options);
  });
  harness.window().resize(1920, 1080);
  auto& view = openExam(harness, fixture);
  ASSERT_TRUE(waitUntil([&] { return view.entryList().complete(); }));
  auto& list = view.entryList();
  // A point of the row between its name and its field, where only the row's own fill shows.
  auto fillOf = [&](const Glib::RefPtr<Gdk::Pixbuf>& picture, std::size_t i) {
    // The field's frame holds the field and its "/ 45".
    Gtk::Widget* frame = list.row(i).cell().get_parent();
    const auto cell = boundsInWindow(frame ? *frame : list.row(i).cell());
    return pixelAt(picture, cell.get_x() - 5, cell.get_y() + cell.get_height() / 2);
  };

  movePointerTo(list.row(2).nameLabel(), 4, 4);
  auto picture = captureWindow(harness.window());
  EXPECT_EQ(fillOf(picture, 2), kRowHighlight) << "the row under the pointer";
  EXPECT_EQ(fillOf(picture, 0), kWhite);
  EXPECT_EQ(fillOf(picture, 5), kWhite);

  // A click into row 5's field: the pointer leaves row 2, the focus is in row 5.
  clickOn(list.row(5).cell());
  ASSERT_TRUE(list.row(5).cell().is_focus());
  movePointerTo(view.statsPanel(), 4, 4);
  picture = captureWindow(harness.window());
  EXPECT_EQ(fillOf(picture, 5), kRowHighlight) << "the row being typed in";
  EXPECT_EQ(fillOf(picture, 2), kWhite) << "the pointer has left the row";
}

}  // namespace
}  // namespace vidaroradi::testing::ui
