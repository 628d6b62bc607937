#pragma once

// The sidebar's width and whether it is collapsed, kept under "sidebar.width" and
// "sidebar.collapsed".

#include "app/services/service_kinds.h"
#include "data/storage/preferences.h"

namespace vidaroradi::app {

struct SidebarLayout {
  double width = 260;
  // As the teacher chose it, and stored.
  bool collapsed = false;
  // Collapsed by itself while the window is too narrow for the page beside the expanded
  // sidebar; never stored.
  bool squeezed = false;
  bool operator==(const SidebarLayout&) const = default;

  bool shownCollapsed() const { return collapsed || squeezed; }
};

class SidebarLayoutNotifier : public StateHolder<SidebarLayout> {
 public:
  static constexpr const char* kWidthKey = "sidebar.width";
  static constexpr const char* kCollapsedKey = "sidebar.collapsed";
  static constexpr double kDefaultWidth = 260;
  static constexpr double kMinWidth = 200;
  static constexpr double kMaxWidth = 420;

  SidebarLayout build(ServiceRef& ref) override;

  // Follows a drag: the clamped width, in memory only.
  SidebarLayout resize(double width);
  void saveWidth();
  void resetWidth();
  // The collapse and expand buttons: flips what is shown and stores it as the teacher's
  // choice; expanding in a narrow window also ends the automatic collapse.
  void toggleCollapsed();
  // The window became narrow (the sidebar collapses by itself) or wide again (it shows as
  // chosen). Only a change of narrowness changes anything.
  void setNarrow(bool narrow);
  bool narrow() const { return narrow_; }

  static double clamp(double width);

 private:
  std::shared_ptr<data::Preferences> preferences_;
  bool narrow_ = false;
};

namespace services {
inline const auto sidebarLayout = stateService<SidebarLayoutNotifier>("sidebarLayout");
}  // namespace services

}  // namespace vidaroradi::app
