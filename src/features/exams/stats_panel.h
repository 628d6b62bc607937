#pragma once

// The card "Statistik" of an exam: its average, the distribution chart, the warning when too
// many results are worse than "ausreichend", and the counts of absent and not-graded
// participants.

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <optional>
#include <string>

#include "domain/exam_stats.h"
#include "domain/poor_results.h"
#include "features/exams/distribution_chart.h"

namespace vidaroradi::features {

class StatsPanel : public Gtk::Box {
 public:
  StatsPanel();

  void update(const domain::ExamStats& stats, int averageDecimals,
              domain::PoorResultsRule poorResultsRule);

  std::string averageText() const { return average_.get_text(); }
  DistributionChart& chart() { return chart_; }
  // The warning line, or none when it is hidden.
  std::optional<std::string> poorResultsText() const;

 private:
  Gtk::Label title_;
  Gtk::Label averageCaption_;
  Gtk::Label average_;
  Gtk::Label distributionCaption_;
  DistributionChart chart_;
  Gtk::Label poorResults_;
  Gtk::Label absent_;
  Gtk::Label notGraded_;
};

}  // namespace vidaroradi::features
