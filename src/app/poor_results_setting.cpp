#include "app/poor_results_setting.h"

#include <string>

#include "app/app_services.h"

namespace vidaroradi::app {

domain::PoorResultsRule PoorResultsRuleNotifier::build(ServiceRef& ref) {
  preferences_ = ref.watch(services::preferences);
  const auto stored = preferences_->getString(kKey);
  // An unknown name reads as the default and is left as it is in the store.
  const auto rule = stored ? domain::parsePoorResultsRule(*stored) : std::nullopt;
  return rule.value_or(domain::defaultPoorResultsRule);
}

void PoorResultsRuleNotifier::set(domain::PoorResultsRule rule) {
  setState(rule);
  preferences_->setString(kKey, std::string(domain::poorResultsRuleName(rule)));
}

}  // namespace vidaroradi::app
