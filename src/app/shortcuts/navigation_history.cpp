/*
 * Keeps a bounded stack of earlier router locations, filled by the router's location listener and
 * popped by back().
 */
#include "app/shortcuts/navigation_history.h"

#include <utility>

namespace vidaroradi::app {

NavigationHistory::NavigationHistory(std::shared_ptr<Router> router)
    : router_(std::move(router)), current_(router_->location()) {
  location_ = router_->listen([this](const std::string& location) {
    if (location == current_) return;
    // Navigation started by back() is not recorded; past kLimit entries the oldest is dropped.
    if (!goingBack_) {
      previous_.push_back(current_);
      if (previous_.size() > kLimit) previous_.erase(previous_.begin());
    }
    current_ = location;
  });
}

bool NavigationHistory::back() {
  while (!previous_.empty()) {
    std::string target = std::move(previous_.back());
    previous_.pop_back();
    // An entry equal to the current location would go nowhere, so it is skipped.
    if (target == current_) continue;
    goingBack_ = true;
    router_->go(std::move(target));
    goingBack_ = false;
    return true;
  }
  return false;
}

}  // namespace vidaroradi::app
