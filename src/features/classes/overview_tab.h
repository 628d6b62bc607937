#pragma once

// The class overview: one row per student, one column per subject, each cell the term grade
// (stored or suggested) over the subject average, for the chosen term.

#include <gtkmm/box.h>
#include <gdkmm/rgba.h>
#include <gtkmm/label.h>

#include <cstdint>

#include "app/services/service_container.h"
#include "app/views/live_view.h"
#include "data/gradebook.h"
#include "domain/enums.h"

namespace vidaroradi::features {

// How the second line of every grade cell looks (small, muted), read once per table from
// the theme.
struct AverageLineLook {
  Gdk::RGBA colour;
  int size = 0;  // Pango units, absolute
};

// One cell of the table: a single label of two lines, the grade over the average. The
// grade's colour tells where it comes from. The tooltip is composed only when asked for (the
// table answers for its cells).
class OverviewGradeCell : public Gtk::Label {
 public:
  enum class Look { overridden, stored, suggested };

  OverviewGradeCell(const data::Gradebook& gradebook, const data::Student& student,
                    const data::Subject& subject, domain::Term term, int decimals,
                    const AverageLineLook& averageLook);

  Look look() const { return look_; }
  const std::string& gradeText() const { return gradeText_; }
  const std::string& averageText() const { return averageText_; }
  std::string tooltipText() const;
  Gtk::Label& gradeLabel() { return *this; }

 private:
  Look look_;
  bool suggestionShown_;
  std::string gradeText_;
  std::string averageText_;
};

class OverviewTab : public Gtk::Box {
 public:
  OverviewTab(app::ServiceContainer& services, std::int64_t classId);

  domain::Term term() const { return term_; }
  // Chooses the term as the drop-down does.
  void chooseTerm(domain::Term term);

 private:
  class Content;

  app::ServiceContainer& services_;
  std::int64_t classId_;
  domain::Term term_ = domain::Term::finalTerm;
  app::LiveView<data::GradebookRef, Content> view_;
  app::Subscription subscription_;
  app::Subscription decimals_;
};

// The table of one gradebook and term, for the tab and for measuring.
std::unique_ptr<Gtk::Widget> makeOverviewTable(app::ServiceContainer& services,
                                               const data::Gradebook& gradebook,
                                               domain::Term term, int decimals);

}  // namespace vidaroradi::features
