/*
 * Collects one student's graded exams in a subject into points sorted by date, and draws them as a
 * line chart in a drawing area. gradeTrend builds the points from the gradebook. The chart keeps
 * them, names itself after them once in its constructor for assistive technology, and redraws from
 * them in on_draw. Drawing maps grades 1 to 6 from top to bottom and dates from left to right,
 * with fallbacks for a single point or for points that all share one date. A dashed line marks the
 * term boundary when it falls inside the dated range.
 */
#include "features/students/grade_trend_chart.h"

#include <atkmm/object.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "app/app_texts.h"
#include "app/views/accessible.h"

namespace vidaroradi::features {
namespace {

// The program's palette (assets/theme.css): primary, muted text and border.
struct Rgb {
  // Components are in the 0 to 1 range that Cairo expects, which is why the constants below divide
  // by 255.
  double r, g, b;
};
constexpr Rgb kPrimary{0x18 / 255.0, 0x18 / 255.0, 0x1b / 255.0};
constexpr Rgb kMuted{0x71 / 255.0, 0x71 / 255.0, 0x7a / 255.0};
constexpr Rgb kBorder{0xe4 / 255.0, 0xe4 / 255.0, 0xe7 / 255.0};
constexpr Rgb kSurface{1, 1, 1};

void setColour(const Cairo::RefPtr<Cairo::Context>& cr, Rgb c) { cr->set_source_rgb(c.r, c.g, c.b); }

// Room for the grade labels on the left and for the dots at the edges.
constexpr double kLeft = 18;
// Every edge is inset by kPad, so a dot of radius 3.5 plus half its 2-pixel outline still fits at
// the extreme grades and dates.
constexpr double kPad = 6;

}  // namespace

// Tracks and exams are visited in the gradebook's order. Only entries for which gradeOf yields a
// grade are kept.
std::vector<TrendPoint> gradeTrend(const data::Gradebook& gradebook, const data::Student& student,
                                   const data::Subject& subject) {
  std::vector<TrendPoint> points;
  for (const auto& track : gradebook.tracksOf(subject)) {
    for (const auto& exam : gradebook.examsOf(track)) {
      if (const auto grade = data::Gradebook::gradeOf(gradebook.entry(exam, student))) {
        points.push_back({exam.date, *grade});
      }
    }
  }
  // The sort is stable, so exams on the same date keep their gradebook order. That order decides
  // their positions when xOf spreads them by index.
  std::stable_sort(points.begin(), points.end(), [](const TrendPoint& a, const TrendPoint& b) {
    return a.date.microseconds < b.date.microseconds;
  });
  return points;
}

GradeTrendChart::GradeTrendChart(std::vector<TrendPoint> points, domain::DateTime termBoundary)
    : points_(std::move(points)), termBoundary_(termBoundary) {
  // Asks for a minimum of 160 pixels wide and kHeight tall.
  set_size_request(160, kHeight);
  // The accessible name and description are set once here, from the points given.
  const auto text = describe(points_);
  app::setAccessibleName(*this, text);
  get_accessible()->set_description(text);
}

// Joins the grades with ", " in point order. No points give an empty list inside the gradeTrend
// text.
std::string GradeTrendChart::describe(const std::vector<TrendPoint>& points) {
  std::string grades;
  for (const auto& point : points) {
    if (!grades.empty()) grades += ", ";
    grades += point.grade.toString();
  }
  return app::appTexts().gradeTrend(grades);
}

bool GradeTrendChart::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  // Returning true marks the draw as handled even when there is nothing to paint.
  if (points_.empty()) return true;
  const double width = get_allocated_width();
  const double height = get_allocated_height();
  const double left = kLeft + kPad;
  const double right = width - kPad;
  const double top = kPad;
  // Worked example for yOf: at height 72, top is 6 and bottom is 66. Grade 1 maps to 6, grade 6 to
  // 66, and grade 3.5 to 6 + 0.5 × 60 = 36.
  const double bottom = height - kPad;
  // Grade 1 at the top, 6 at the bottom.
  const auto yOf = [&](double grade) { return top + (grade - 1) / 5 * (bottom - top); };
  const auto first = points_.front().date.microseconds;
  const auto last = points_.back().date.microseconds;
  const double span = static_cast<double>(last - first);
  // By date; exams all on one day are spread evenly instead.
  const auto xOf = [&](std::size_t i) {
    // One point is centred. Several points on one date are spread by index. Example at width 200:
    // left is 24 and right is 194, so three points on one day land at x = 24, 109 and 194.
    if (span <= 0 || points_.size() < 2) {
      return points_.size() < 2 ? (left + right) / 2
                                : left + (right - left) * static_cast<double>(i) /
                                             static_cast<double>(points_.size() - 1);
    }
    // Otherwise x is proportional to the time since the first exam, so the first point sits at
    // left and the last at right.
    return left + (right - left) * static_cast<double>(points_[i].date.microseconds - first) / span;
  };

  cr->set_line_width(1);
  for (int grade = 1; grade <= 6; ++grade) {
    setColour(cr, kBorder);
    // The +0.5 aims the 1-pixel line at a pixel centre so it is drawn sharp rather than blurred
    // across two rows.
    cr->move_to(left, yOf(grade) + 0.5);
    cr->line_to(right, yOf(grade) + 0.5);
    cr->stroke();
  }
  setColour(cr, kMuted);
  // Only grades 1 and 6 are labelled. Each label is right-aligned to kLeft and vertically centred
  // on its gridline, and all use the muted colour set just above.
  for (int grade : {1, 6}) {
    auto layout = create_pango_layout(std::to_string(grade));
    int w = 0, h = 0;
    layout->get_pixel_size(w, h);
    cr->move_to(kLeft - w, yOf(grade) - h / 2.0);
    layout->show_in_cairo_context(cr);
  }

  // The start of the second half-year, where it falls among the exams.
  if (span > 0 && termBoundary_.microseconds > first && termBoundary_.microseconds <= last) {
    // The boundary counts only after the first exam and up to the last one. span > 0 keeps the
    // division defined.
    const double x = left + (right - left) *
                                static_cast<double>(termBoundary_.microseconds - first) / span;
    const double dashes[] = {3, 3};
    // save and restore keep the dash pattern from carrying over to the grade line drawn next.
    cr->save();
    setColour(cr, kMuted);
    cr->set_dash(std::vector<double>(std::begin(dashes), std::end(dashes)), 0);
    cr->move_to(std::round(x) + 0.5, top);
    cr->line_to(std::round(x) + 0.5, bottom);
    cr->stroke();
    cr->restore();
  }

  setColour(cr, kPrimary);
  cr->set_line_width(2);
  cr->set_line_join(Cairo::LINE_JOIN_ROUND);
  // One polyline through the points in order, stroked once so the round joins apply.
  for (std::size_t i = 0; i < points_.size(); ++i) {
    const double y = yOf(points_[i].grade.numeric());
    if (i == 0) cr->move_to(xOf(i), y);
    else cr->line_to(xOf(i), y);
  }
  cr->stroke();
  // The dots are drawn after the line so they cover it. fill_preserve keeps the circle path, so it
  // can be filled with the surface colour and then outlined.
  for (std::size_t i = 0; i < points_.size(); ++i) {
    const double y = yOf(points_[i].grade.numeric());
    cr->arc(xOf(i), y, 3.5, 0, 2 * M_PI);
    setColour(cr, kSurface);
    cr->fill_preserve();
    setColour(cr, kPrimary);
    cr->set_line_width(2);
    cr->stroke();
  }
  return true;
}

}  // namespace vidaroradi::features
