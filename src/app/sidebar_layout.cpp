/*
 * Keeps the sidebar's width and collapse state, read from the preferences when built. Widths from
 * drags stay in memory until saveWidth stores them; toggleCollapsed stores the choice at once, and
 * setNarrow changes only the squeeze, which is never stored.
 */
#include "app/sidebar_layout.h"

#include <algorithm>
#include <cmath>

#include "app/app_services.h"

namespace vidaroradi::app {

double SidebarLayoutNotifier::clamp(double width) {
  // NaN gives the default width; otherwise 150 becomes 200 and 500 becomes 420.
  if (std::isnan(width)) return kDefaultWidth;
  return std::clamp(width, kMinWidth, kMaxWidth);
}

SidebarLayout SidebarLayoutNotifier::build(ServiceRef& ref) {
  preferences_ = ref.watch(services::preferences);
  return SidebarLayout{clamp(preferences_->getDouble(kWidthKey).value_or(kDefaultWidth)),
                       preferences_->getBool(kCollapsedKey).value_or(false), narrow_};
}

SidebarLayout SidebarLayoutNotifier::resize(double width) {
  SidebarLayout layout = state();
  layout.width = clamp(width);
  setState(layout);
  return state();
}

void SidebarLayoutNotifier::saveWidth() { preferences_->setDouble(kWidthKey, state().width); }

void SidebarLayoutNotifier::resetWidth() {
  SidebarLayout layout = state();
  layout.width = kDefaultWidth;
  setState(layout);
  saveWidth();
}

void SidebarLayoutNotifier::toggleCollapsed() {
  SidebarLayout layout = state();
  // For example, collapsed false and squeezed true shows collapsed; a toggle then sets collapsed
  // false and clears squeezed, so the sidebar expands.
  layout.collapsed = !layout.shownCollapsed();
  layout.squeezed = false;
  setState(layout);
  preferences_->setBool(kCollapsedKey, layout.collapsed);
}

void SidebarLayoutNotifier::setNarrow(bool narrow) {
  if (narrow == narrow_) return;
  narrow_ = narrow;
  SidebarLayout layout = state();
  layout.squeezed = narrow;
  setState(layout);
}

}  // namespace vidaroradi::app
