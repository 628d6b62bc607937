/*
 * Draws the six-grade distribution with Cairo at a fixed height: a row of counts, the bar area, a
 * one-pixel baseline and a row of grade numbers. setCounts stores the counts, sets the accessible
 * name from describe and queues a redraw. on_draw and the tooltip both read counts_ and split the
 * width into six equal columns, so the column under the pointer is the grade whose bar is drawn
 * there.
 */
#include "features/exams/distribution_chart.h"

#include <gtkmm/tooltip.h>
#include <pangomm/layout.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "app/app_texts.h"
#include "app/views/accessible.h"

namespace vidaroradi::features {

namespace {

constexpr double kCountRow = 20;
constexpr double kGradeRow = 22;

struct Rgb {
  double r, g, b;
};
constexpr Rgb kText{0x09 / 255.0, 0x09 / 255.0, 0x0b / 255.0};
constexpr Rgb kMuted{0x71 / 255.0, 0x71 / 255.0, 0x7a / 255.0};
constexpr Rgb kBar{0x18 / 255.0, 0x18 / 255.0, 0x1b / 255.0};
constexpr Rgb kLine{0xe4 / 255.0, 0xe4 / 255.0, 0xe7 / 255.0};

void setColour(const Cairo::RefPtr<Cairo::Context>& cr, Rgb c) { cr->set_source_rgb(c.r, c.g, c.b); }

int sumOf(const std::array<int, 6>& counts) { return std::accumulate(counts.begin(), counts.end(), 0); }

// A text centred on x with its top at y.
void centredText(Gtk::Widget& widget, const Cairo::RefPtr<Cairo::Context>& cr,
                 const std::string& text, double x, double y) {
  auto layout = widget.create_pango_layout(text);
  int w = 0, h = 0;
  layout->get_pixel_size(w, h);
  cr->move_to(x - w / 2.0, y);
  layout->show_in_cairo_context(cr);
}

}  // namespace

DistributionChart::DistributionChart() {
  // 20 + 116 + 1 + 22 = 159 pixels high; the width is left to the container.
  set_size_request(-1, static_cast<int>(kCountRow + kBarArea + 1 + kGradeRow));
  set_has_tooltip(true);
  // The false argument connects before the default handler; answering true always shows the
  // tooltip.
  signal_query_tooltip().connect(
      [this](int x, int, bool, const Glib::RefPtr<Gtk::Tooltip>& tooltip) {
        // Guarded against a zero width. Example: x = 250 in a 600-pixel chart gives column 2,
        // which is grade 3; the clamp keeps x = width in column 5.
        const int width = std::max(1, get_allocated_width());
        const int column = std::clamp(x * 6 / width, 0, 5);
        tooltip->set_text(tooltipFor(column + 1));
        return true;
      },
      false);
  // Gives the all-zero counts an accessible name from the start.
  setCounts(counts_);
}

void DistributionChart::setCounts(const std::array<int, 6>& counts) {
  counts_ = counts;
  app::setAccessibleName(*this, describe(counts_));
  queue_draw();
}

double DistributionChart::barHeight(int grade) const {
  const int max = *std::max_element(counts_.begin(), counts_.end());
  // With every count zero, no bar is drawn and the division below is avoided.
  if (max == 0) return 0;
  // The largest count gets kMaxBar. Example: counts {2,5,4,1,0,0} make grade 2 96 pixels high and
  // grade 3 4 * 96 / 5 = 76.8.
  return counts_.at(grade - 1) * kMaxBar / max;
}

std::string DistributionChart::tooltipFor(int grade) const {
  const int count = counts_.at(grade - 1);
  const int sum = sumOf(counts_);
  // With no grades there is no share to give, so the tooltip is the count alone.
  if (sum == 0) return std::to_string(count);
  // Rounded to a whole percent: 1 of 3 gives 33.
  const long long percent = std::llround(count * 100.0 / sum);
  return app::appTexts().barTooltip(count, std::to_string(percent));
}

std::string DistributionChart::describe(const std::array<int, 6>& counts) {
  std::string text;
  for (int g = 1; g <= 6; ++g) {
    if (g > 1) text += ", ";
    text += std::to_string(g) + ": " + std::to_string(counts[g - 1]);
  }
  return text;
}

bool DistributionChart::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const double width = get_allocated_width();
  const double column = width / 6;
  const double baseline = kCountRow + kBarArea;
  for (int g = 1; g <= 6; ++g) {
    const double centre = column * (g - 0.5);
    const double height = barHeight(g);
    const int count = counts_[g - 1];
    // The count stands on top of its bar.
    setColour(cr, count > 0 ? kText : kMuted);
    // The text top sits kCountRow - 2 above the bar's top; a zero count therefore sits just above
    // the baseline.
    centredText(*this, cr, std::to_string(count), centre, baseline - height - kCountRow + 2);
    if (height > 0) {
      const double left = centre - kBarWidth / 2;
      const double top = baseline - height;
      // The radius shrinks for bars under 4 pixels, so the top arcs stay within the bar's height.
      const double radius = std::min(4.0, height);
      setColour(cr, kBar);
      cr->begin_new_sub_path();
      // The outline goes up the left side, through two quarter arcs for the rounded top corners
      // and down the right side, leaving the bottom corners square on the baseline.
      cr->move_to(left, baseline);
      cr->line_to(left, top + radius);
      cr->arc(left + radius, top + radius, radius, M_PI, 1.5 * M_PI);
      cr->arc(left + kBarWidth - radius, top + radius, radius, 1.5 * M_PI, 2 * M_PI);
      cr->line_to(left + kBarWidth, baseline);
      cr->close_path();
      cr->fill();
    }
    setColour(cr, kMuted);
    centredText(*this, cr, std::to_string(g), centre, baseline + 4);
  }
  setColour(cr, kLine);
  // Drawn after the bars, across the full width, over their feet.
  cr->rectangle(0, baseline, width, 1);
  cr->fill();
  return true;
}

}  // namespace vidaroradi::features
