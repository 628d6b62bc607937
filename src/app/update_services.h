#pragma once

// The update check's services: the backend (none when the build has no update server), the
// user's "updates.autoCheck" choice, and the controller whose status the sidebar and the
// settings show.

#include <memory>

#include "app/services/service_kinds.h"
#include "data/storage/preferences.h"
#include "data/updates/update_backend.h"
#include "data/updates/update_controller.h"

namespace vidaroradi::app {

// Whether updates are looked for automatically; "updates.autoCheck", true by default.
class AutoUpdateCheckNotifier : public StateHolder<bool> {
 public:
  static constexpr const char* kKey = "updates.autoCheck";

  bool build(ServiceRef& ref) override;
  // Sets the choice at once and stores it without waiting for the disk.
  void set(bool enabled);

 private:
  std::shared_ptr<data::Preferences> preferences_;
};

// Owns the one UpdateController of the run; its state is the controller's status.
class UpdateControllerNotifier : public StateHolder<data::UpdateStatus> {
 public:
  data::UpdateStatus build(ServiceRef& ref) override;

  data::UpdateController& controller() { return *controller_; }
  Task<data::UpdateStatus> check(bool interactive = true) { return controller_->check(interactive); }

 private:
  std::unique_ptr<data::UpdateController> controller_;
  data::UpdateSubscription status_;
};

namespace services {

inline const auto updateBackend = plainService<std::shared_ptr<data::UpdateBackend>>(
    "updateBackend", [](ServiceRef&) { return data::makeUpdateBackend(); });

inline const auto autoUpdateCheck = stateService<AutoUpdateCheckNotifier>("autoUpdateCheck");

inline const auto updateController = stateService<UpdateControllerNotifier>("updateController");

}  // namespace services

}  // namespace vidaroradi::app
