#pragma once

// A bar chart of how many students got each full grade 1 to 6, with the count above each
// bar, the grades below, a tooltip per column and a label for assistive technology.

#include <gtkmm/drawingarea.h>

#include <array>
#include <string>

namespace vidaroradi::features {

class DistributionChart : public Gtk::DrawingArea {
 public:
  static constexpr double kBarWidth = 24;
  static constexpr double kBarArea = 116;
  static constexpr double kMaxBar = 96;

  DistributionChart();

  void setCounts(const std::array<int, 6>& counts);
  const std::array<int, 6>& counts() const { return counts_; }

  // The bar height of a grade (1 to 6) in logical pixels.
  double barHeight(int grade) const;
  // The tooltip of a grade's column: the count and its share of all grades.
  std::string tooltipFor(int grade) const;
  // "1: 2, 2: 5, 3: 4, 4: 1, 5: 0, 6: 0".
  static std::string describe(const std::array<int, 6>& counts);

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  std::array<int, 6> counts_{};
};

}  // namespace vidaroradi::features
