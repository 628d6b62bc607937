#include "app/sidebar_layout.h"

#include <algorithm>
#include <cmath>

#include "app/app_services.h"

namespace vidaroradi::app {

double SidebarLayoutNotifier::clamp(double width) {
  if (std::isnan(width)) return kDefaultWidth;
  return std::clamp(width, kMinWidth, kMaxWidth);
}

SidebarLayout SidebarLayoutNotifier::build(ServiceRef& ref) {
  preferences_ = ref.watch(services::preferences);
  return SidebarLayout{clamp(preferences_->getDouble(kWidthKey).value_or(kDefaultWidth)),
                       preferences_->getBool(kCollapsedKey).value_or(false)};
}

SidebarLayout SidebarLayoutNotifier::resize(double width) {
  setState(SidebarLayout{clamp(width), state().collapsed});
  return state();
}

void SidebarLayoutNotifier::saveWidth() { preferences_->setDouble(kWidthKey, state().width); }

void SidebarLayoutNotifier::resetWidth() {
  setState(SidebarLayout{kDefaultWidth, state().collapsed});
  saveWidth();
}

void SidebarLayoutNotifier::toggleCollapsed() {
  const bool collapsed = !state().collapsed;
  setState(SidebarLayout{state().width, collapsed});
  preferences_->setBool(kCollapsedKey, collapsed);
}

}  // namespace vidaroradi::app
