#pragma once

// How many decimals averages show: 1 or 2, kept under "display.averageDecimals".

#include "app/services/service_kinds.h"
#include "data/storage/preferences.h"

namespace vidaroradi::app {

class AverageDecimalsNotifier : public StateHolder<int> {
 public:
  static constexpr const char* kKey = "display.averageDecimals";
  static constexpr int kDefault = 1;

  int build(ServiceRef& ref) override;
  // Sets the number at once for every view and stores it without waiting for the disk.
  void set(int decimals);

 private:
  std::shared_ptr<data::Preferences> preferences_;
};

namespace services {
inline const auto averageDecimals = stateService<AverageDecimalsNotifier>("averageDecimals");
}  // namespace services

}  // namespace vidaroradi::app
