#pragma once

// The locations visited before the current one, so that Alt+← can go back. The router keeps
// no history of its own: every navigation replaces the location.

#include <memory>
#include <string>
#include <vector>

#include "app/router/router.h"
#include "app/services/subscription.h"

namespace vidaroradi::app {

class NavigationHistory {
 public:
  static constexpr std::size_t kLimit = 50;

  explicit NavigationHistory(std::shared_ptr<Router> router);

  // Goes to the location before the current one; false when there is none.
  bool back();
  const std::vector<std::string>& previous() const { return previous_; }

 private:
  std::shared_ptr<Router> router_;
  std::string current_;
  std::vector<std::string> previous_;  // oldest first
  bool goingBack_ = false;
  Subscription location_;
};

}  // namespace vidaroradi::app
