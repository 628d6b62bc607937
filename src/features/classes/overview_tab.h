#pragma once

// The class overview: one row per student, one column per subject, each cell the term grade
// (stored or suggested) over the subject average, for the chosen term.

#include <gtkmm/box.h>

#include <cstdint>

#include "app/services/service_container.h"
#include "app/views/live_view.h"
#include "data/gradebook.h"
#include "domain/enums.h"
#include "features/classes/overview_table.h"

namespace vidaroradi::features {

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

// The table of one gradebook and term, for measuring.
std::unique_ptr<OverviewTable> makeOverviewTable(app::ServiceContainer& services,
                                                 const data::GradebookRef& gradebook,
                                                 domain::Term term, int decimals);

}  // namespace vidaroradi::features
