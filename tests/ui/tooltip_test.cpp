// Tooltips as the screen shows them, brought up by the X server's pointer resting on a
// control: their text stands out from their fill (contrast at least 4.5 : 1), on the
// sidebar's icon buttons, on a page's icon buttons and on the overview's grade cells alike.

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/label.h>
#include <gtkmm/notebook.h>

#include <cmath>
#include <map>
#include <string>

#include "app/app_services.h"
#include "app/router/routes.h"
#include "features/classes/overview_tab.h"
#include "features/classes/overview_table.h"
#include "ui/exams/exam_fixture.h"
#include "ui/support/capture.h"
#include "ui/support/pointer.h"
#include "ui/support/tree.h"
#include "ui/support/wait.h"
#include "ui/support/widgets.h"

namespace vidaroradi::testing::ui {
namespace {

// The shown tooltip window, or null.
GtkWidget* shownTooltip() {
  GtkWidget* found = nullptr;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* l = toplevels; l; l = l->next) {
    auto* window = GTK_WIDGET(l->data);
    if (gtk_widget_get_mapped(window) &&
        gtk_window_get_window_type(GTK_WINDOW(window)) == GTK_WINDOW_POPUP &&
        std::string(G_OBJECT_TYPE_NAME(window)) == "GtkTooltipWindow") {
      found = window;
    }
  }
  g_list_free(toplevels);
  return found;
}

double channel(int value) {
  const double c = value / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Relative luminance as the contrast rule defines it.
double luminance(const Rgb& colour) {
  return 0.2126 * channel(colour.r) + 0.7152 * channel(colour.g) + 0.0722 * channel(colour.b);
}

double contrast(const Rgb& a, const Rgb& b) {
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct ShownTooltip {
  Rgb fill;
  Rgb text;  // the brightest pixel of its text
  std::string label;
};

// Rests the pointer on the widget (at a point of it) until its tooltip is shown, and reads
// the tooltip's pixels from the screen.
ShownTooltip tooltipOf(Gtk::Widget& widget, int x, int y) {
  movePointerTo(widget, x, y);
  if (!waitUntil([] { return shownTooltip() != nullptr; }, std::chrono::seconds(5))) {
    throw std::runtime_error("no tooltip came up");
  }
  settleFor(std::chrono::milliseconds(100));
  GtkWidget* tooltip = shownTooltip();
  auto picture = captureScreen();
  GdkWindow* window = gtk_widget_get_window(tooltip);
  int left = 0;
  int top = 0;
  gdk_window_get_origin(window, &left, &top);
  const int width = gdk_window_get_width(window);
  const int height = gdk_window_get_height(window);
  // The fill is the colour most of the tooltip has.
  std::map<std::tuple<int, int, int>, int> counts;
  for (int py = top; py < top + height; ++py) {
    for (int px = left; px < left + width; ++px) {
      const Rgb c = pixelAt(picture, px, py);
      ++counts[{c.r, c.g, c.b}];
    }
  }
  auto most = std::max_element(counts.begin(), counts.end(),
                               [](const auto& a, const auto& b) { return a.second < b.second; });
  ShownTooltip shown;
  shown.fill = Rgb{std::get<0>(most->first), std::get<1>(most->first), std::get<2>(most->first)};
  shown.text = shown.fill;
  // The text: the label's area.
  auto labels = descendantsOf<Gtk::Label>(*Glib::wrap(tooltip));
  if (labels.empty()) throw std::runtime_error("the tooltip shows no text");
  int lx = 0;
  int ly = 0;
  labels.front()->translate_coordinates(*Glib::wrap(tooltip), 0, 0, lx, ly);
  const int textLeft = left + lx;
  const int textTop = top + ly;
  const int textRight = textLeft + labels.front()->get_allocated_width();
  const int textBottom = textTop + labels.front()->get_allocated_height();
  for (int py = textTop; py < textBottom; ++py) {
    for (int px = textLeft; px < textRight; ++px) {
      // Light text on the dark fill: the glyphs' cores are the label's brightest pixels (a
      // shadow under the text would be the darkest, and says nothing of readability).
      const Rgb c = pixelAt(picture, px, py);
      if (luminance(c) > luminance(shown.text)) shown.text = c;
    }
  }
  for (const auto& text : labelTexts(*Glib::wrap(tooltip))) shown.label += text;
  // The pointer leaves, and the tooltip goes before the next one is asked for.
  movePointerTo(*Glib::wrap(gtk_widget_get_toplevel(widget.gobj())), 2, 2);
  waitUntil([] { return shownTooltip() == nullptr; }, std::chrono::seconds(3));
  return shown;
}

void expectReadable(const ShownTooltip& shown, const std::string& what) {
  EXPECT_GE(contrast(shown.text, shown.fill), 4.5)
      << what << ": text " << shown.text << " on " << shown.fill;
  // The theme's dark fill, under light text.
  EXPECT_LT(luminance(shown.fill), 0.05) << what << ": fill " << shown.fill << ", text " << shown.text;
}

TEST(Tooltips, AreReadableOnIconButtonsAndOnTheOverviewsCells) {
  ExamFixture fixture;
  AppHarness harness([&](const auto& dir) {
    ExamFixtureOptions options;
    options.totalPoints = 20.0;
    fixture = prepareExamClass(dir, options);
  });
  harness.window().resize(1280, 720);
  auto& view = openExam(harness, fixture);
  (void)view;

  auto sidebarButton = tooltipOf(get("Seitenleiste einklappen"), 8, 8);
  EXPECT_EQ(sidebarButton.label, "Seitenleiste einklappen");
  expectReadable(sidebarButton, "the sidebar's collapse button");

  auto edit = tooltipOf(get("Prüfung bearbeiten"), 8, 8);
  EXPECT_EQ(edit.label, "Prüfung bearbeiten");
  expectReadable(edit, "the exam's edit button");

  harness.services().read(app::services::router)->go(app::Routes::schoolClass(fixture.classId));
  ASSERT_TRUE(waitUntil([&] { return descendantsOf<Gtk::Notebook>(harness.root()).size() == 1; }));
  descendantsOf<Gtk::Notebook>(harness.root()).front()->set_current_page(2);
  ASSERT_TRUE(waitUntil([&] {
    return !descendantsOf<features::OverviewGradeCell>(harness.root()).empty();
  }));
  settle();
  auto* cell = descendantsOf<features::OverviewGradeCell>(harness.root()).front();
  auto overview = tooltipOf(*cell, 6, 6);
  EXPECT_EQ(overview.label, cell->tooltipText());
  expectReadable(overview, "an overview cell");
}

}  // namespace
}  // namespace vidaroradi::testing::ui
