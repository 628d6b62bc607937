#include "app/update_services.h"

#include "app/app_services.h"

namespace vidaroradi::app {

bool AutoUpdateCheckNotifier::build(ServiceRef& ref) {
  preferences_ = ref.watch(services::preferences);
  return preferences_->getBool(kKey).value_or(true);
}

void AutoUpdateCheckNotifier::set(bool enabled) {
  setState(enabled);
  preferences_->setBool(kKey, enabled);
}

data::UpdateStatus UpdateControllerNotifier::build(ServiceRef& ref) {
  if (!controller_) {
    controller_ = std::make_unique<data::UpdateController>(
        ref.read(services::updateBackend), ref.read(services::autoUpdateCheck));
    status_ = controller_->subscribe([this](const data::UpdateStatus& s) { setState(s); });
    ref.onDispose([this] {
      status_.reset();
      controller_.reset();  // cancels the timers
    });
  }
  // Listening, not watching: the controller outlives a change of the choice and only
  // reschedules its timers.
  ref.listen<bool>(services::autoUpdateCheck, [this](const bool& enabled) {
    if (controller_) controller_->setAutoCheck(enabled);
  });
  return controller_->state();
}

}  // namespace vidaroradi::app
