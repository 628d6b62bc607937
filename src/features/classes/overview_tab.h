#pragma once

// The class overview: one row per student, one column per subject, each cell the term grade
// (stored or suggested) over the subject average, for the chosen term.

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <cstdint>

#include "app/services/service_container.h"
#include "app/views/async_view.h"
#include "data/gradebook.h"
#include "domain/enums.h"

namespace vidaroradi::features {

// One cell of the table. Its first line tells where the grade comes from by its colour.
class OverviewGradeCell : public Gtk::Box {
 public:
  enum class Look { overridden, stored, suggested };

  OverviewGradeCell(const data::Gradebook& gradebook, const data::Student& student,
                    const data::Subject& subject, domain::Term term, int decimals);

  Look look() const { return look_; }
  std::string gradeText() const { return grade_.get_text(); }
  std::string averageText() const { return average_.get_text(); }
  Gtk::Label& gradeLabel() { return grade_; }

 private:
  Look look_;
  Gtk::Label grade_;
  Gtk::Label average_;
};

class OverviewTab : public Gtk::Box {
 public:
  OverviewTab(app::ServiceContainer& services, std::int64_t classId);

  domain::Term term() const { return term_; }
  // Chooses the term as the drop-down does.
  void chooseTerm(domain::Term term);

 private:
  class Content;
  std::unique_ptr<Gtk::Widget> build(const data::GradebookRef& gradebook);

  app::ServiceContainer& services_;
  std::int64_t classId_;
  domain::Term term_ = domain::Term::finalTerm;
  Content* content_ = nullptr;
  app::AsyncView<data::GradebookRef> view_;
  app::Subscription subscription_;
  app::Subscription decimals_;
};

// The table of one gradebook and term, for the tab and for measuring.
std::unique_ptr<Gtk::Widget> makeOverviewTable(app::ServiceContainer& services,
                                               const data::Gradebook& gradebook,
                                               domain::Term term, int decimals);

}  // namespace vidaroradi::features
