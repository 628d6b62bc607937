#include "app/average_format.h"

#include "app/app_services.h"

namespace vidaroradi::app {

int AverageDecimalsNotifier::build(ServiceRef& ref) {
  preferences_ = ref.watch(services::preferences);
  const auto stored = preferences_->getInt(kKey);
  // Anything but 1 or 2 reads as the default and is left as it is in the store.
  return stored && (*stored == 1 || *stored == 2) ? *stored : kDefault;
}

void AverageDecimalsNotifier::set(int decimals) {
  setState(decimals);
  preferences_->setInt(kKey, decimals);
}

}  // namespace vidaroradi::app
