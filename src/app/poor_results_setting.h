#pragma once

// When an exam is marked for its many poor results: never, above a third or above half of the
// graded results, kept under "display.poorResultsWarning" by the rule's name.

#include "app/services/service_kinds.h"
#include "data/storage/preferences.h"
#include "domain/poor_results.h"

namespace vidaroradi::app {

class PoorResultsRuleNotifier : public StateHolder<domain::PoorResultsRule> {
 public:
  static constexpr const char* kKey = "display.poorResultsWarning";

  domain::PoorResultsRule build(ServiceRef& ref) override;
  // Sets the rule at once for every view and stores it without waiting for the disk.
  void set(domain::PoorResultsRule rule);

 private:
  std::shared_ptr<data::Preferences> preferences_;
};

namespace services {
inline const auto poorResultsRule = stateService<PoorResultsRuleNotifier>("poorResultsRule");
}  // namespace services

}  // namespace vidaroradi::app
