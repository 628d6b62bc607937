#pragma once

// The sidebar's width and whether it is collapsed, kept under "sidebar.width" and
// "sidebar.collapsed".

#include "app/services/service_kinds.h"
#include "data/storage/preferences.h"

namespace vidaroradi::app {

struct SidebarLayout {
  double width = 260;
  bool collapsed = false;
  bool operator==(const SidebarLayout&) const = default;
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
  void toggleCollapsed();

  static double clamp(double width);

 private:
  std::shared_ptr<data::Preferences> preferences_;
};

namespace services {
inline const auto sidebarLayout = stateService<SidebarLayoutNotifier>("sidebarLayout");
}  // namespace services

}  // namespace vidaroradi::app
