#pragma once

// One subject on a student's page: per track the student's results as badges (each opens
// its exam) with the track average, and the two term grades. Updated in place with every
// gradebook, so the term-grade drop-downs keep the focus and the page its scroll position.

#include <gtkmm/box.h>
#include <gtkmm/flowbox.h>
#include <gtkmm/label.h>

#include <array>
#include <memory>
#include <cstdint>
#include <string>
#include <vector>

#include "app/services/service_container.h"
#include "app/views/keyed_rows.h"
#include "data/gradebook.h"
#include "features/students/grade_trend_chart.h"
#include "features/students/term_grade_row.h"

namespace vidaroradi::features {

// One track's line: its name and weight, the badges, the average.
class StudentTrackLine : public Gtk::Box {
 public:
  StudentTrackLine(app::ServiceContainer& services, std::int64_t classId);

  void update(const data::Gradebook& gradebook, const data::Student& student,
              const data::Track& track, int decimals);

 private:
  struct Badge {
    std::int64_t examId;
    std::string text;
    std::string tooltip;
    bool operator==(const Badge&) const = default;
  };
  void showBadges(const std::vector<Badge>& badges);

  app::ServiceContainer& services_;
  std::int64_t classId_;
  Gtk::Label name_;
  Gtk::FlowBox badges_;
  Gtk::Label none_;
  Gtk::Label average_;
  std::vector<Badge> shown_;
  bool badgesMade_ = false;
};

class StudentSubjectCard : public Gtk::Box {
 public:
  StudentSubjectCard(app::ServiceContainer& services, const data::Gradebook& gradebook,
                     const data::Student& student, const data::Subject& subject, int decimals);

  void update(const data::Gradebook& gradebook, const data::Student& student,
              const data::Subject& subject, int decimals);

 private:
  app::ServiceContainer& services_;
  std::int64_t classId_;
  Gtk::Box left_{Gtk::ORIENTATION_VERTICAL, 8};
  Gtk::Label title_;
  Gtk::Label noTracks_;
  Gtk::Box tracks_{Gtk::ORIENTATION_VERTICAL, 8};
  app::KeyedRows<StudentTrackLine> trackLines_{tracks_};
  Gtk::Box right_{Gtk::ORIENTATION_VERTICAL, 8};
  std::array<TermGradeRow*, 2> terms_{};
  std::unique_ptr<GradeTrendChart> trend_;  // none below two grades
};

}  // namespace vidaroradi::features
