#pragma once

// A small line chart of one student's grades in one subject over the school year: exam date
// to the right, better grades up, the start of the second half-year marked by a dashed line.

#include <gtkmm/drawingarea.h>

#include <optional>
#include <string>
#include <vector>

#include "data/gradebook.h"
#include "domain/date_time.h"
#include "domain/grade.h"

namespace vidaroradi::features {

struct TrendPoint {
  domain::DateTime date;
  domain::Grade grade;
};

// The student's grades in the subject, from all its tracks, by exam date; absences have no
// grade and are left out.
std::vector<TrendPoint> gradeTrend(const data::Gradebook& gradebook, const data::Student& student,
                                   const data::Subject& subject);

class GradeTrendChart : public Gtk::DrawingArea {
 public:
  static constexpr int kHeight = 72;

  // `termBoundary` is the first day of the second half-year.
  GradeTrendChart(std::vector<TrendPoint> points, domain::DateTime termBoundary);

  // "Notenverlauf: 2, 3+, 2-", the chart's name for assistive technology.
  static std::string describe(const std::vector<TrendPoint>& points);
  // Whether a subject with these grades gets a chart: from two grades on.
  static bool worthShowing(const std::vector<TrendPoint>& points) { return points.size() >= 2; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  std::vector<TrendPoint> points_;
  domain::DateTime termBoundary_;
};

}  // namespace vidaroradi::features
