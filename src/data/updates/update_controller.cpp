/*
 * Runs update checks on a GLib timer or on request and broadcasts each resulting state to
 * listeners. The controller and its subscriptions share a Core that holds the state, the backend
 * and the listener entries. The controller owns the Core, while subscriptions and running checks
 * keep only weak references, so either side may go first. check switches the state to
 * UpdateChecking and hands the work to the static runCheck coroutine. That coroutine writes the
 * final state back only if the Core still exists.
 */
#include "data/updates/update_controller.h"

#include <algorithm>
#include <vector>

namespace vidaroradi::data {

struct UpdateSubscription::Entry {
  UpdateController::Listener listener;
  // Cleared on unsubscribe, so a broadcast already walking a copy of the list skips this entry.
  bool active = true;
};

struct UpdateSubscription::Core {
  UpdateStatus state = UpdateIdle{};
  std::shared_ptr<UpdateBackend> backend;
  std::vector<std::shared_ptr<Entry>> listeners;

  void setState(UpdateStatus next) {
    state = std::move(next);
    // A listener may subscribe or unsubscribe while it is called: walk a copy, skip the gone.
    auto current = listeners;
    // A copy, so every listener in this round sees this state even if one of them triggers another
    // setState.
    auto value = state;
    for (const auto& entry : current)
      if (entry->active) entry->listener(value);
  }
};

UpdateSubscription& UpdateSubscription::operator=(UpdateSubscription&& other) noexcept {
  if (this != &other) {
    // Drops this subscription's own registration before taking over the other's, which leaves the
    // other one empty.
    reset();
    core_ = std::move(other.core_);
    entry_ = std::move(other.entry_);
  }
  return *this;
}

void UpdateSubscription::reset() {
  if (!entry_) return;
  entry_->active = false;
  if (auto core = core_.lock()) std::erase(core->listeners, entry_);
  entry_.reset();
  core_.reset();
}

UpdateController::UpdateController(std::shared_ptr<UpdateBackend> backend, bool autoCheck,
                                   InstalledVersion installedVersion, UpdateTimings timings)
    : core_(std::make_shared<Core>()),
      installedVersion_(std::move(installedVersion)),
      timings_(timings),
      autoCheck_(autoCheck) {
  core_->backend = std::move(backend);
  // Without an injected source, the installed version comes from currentVersion(), wrapped in a
  // task that is already complete.
  if (!installedVersion_) installedVersion_ = [] { return readyTask(currentVersion()); };
  // With auto-check off or no backend, schedule only clears the timer and no check runs.
  schedule(autoCheck_);
}

UpdateController::~UpdateController() { cancelTimer(); }

const UpdateStatus& UpdateController::state() const { return core_->state; }

bool UpdateController::hasBackend() const { return core_->backend != nullptr; }

UpdateSubscription UpdateController::subscribe(Listener listener) {
  auto entry = std::make_shared<UpdateSubscription::Entry>();
  entry->listener = std::move(listener);
  core_->listeners.push_back(entry);
  return UpdateSubscription(core_, entry);
}

void UpdateController::setAutoCheck(bool enabled) {
  if (enabled == autoCheck_) return;
  autoCheck_ = enabled;
  schedule(enabled);
}

void UpdateController::cancelTimer() {
  if (timer_ != 0) g_source_remove(timer_);
  timer_ = 0;
}

void UpdateController::schedule(bool enabled) {
  cancelTimer();
  if (!enabled || !hasBackend()) return;
  timer_ = g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(timings_.firstCheck.count()),
                              &UpdateController::onFirstTimer, this, nullptr);
}

// The period timer is installed before the check, and the first source returns G_SOURCE_REMOVE, so
// timer_ always names the one live source that cancelTimer must remove. With the default timings,
// the first check comes 5 s after start and then one every 24 hours.
gboolean UpdateController::onFirstTimer(gpointer data) {
  auto* self = static_cast<UpdateController*>(data);
  self->timer_ = g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(self->timings_.period.count()),
                                    &UpdateController::onPeriodTimer, self, nullptr);
  (void)self->check();
  return G_SOURCE_REMOVE;
}

gboolean UpdateController::onPeriodTimer(gpointer data) {
  (void)static_cast<UpdateController*>(data)->check();
  return G_SOURCE_CONTINUE;
}

Task<UpdateStatus> UpdateController::check(bool interactive) {
  // Refusing while UpdateChecking keeps checks from overlapping; a second request simply receives
  // the current UpdateChecking state.
  if (!hasBackend() || std::holds_alternative<UpdateChecking>(core_->state)) return readyTask(core_->state);
  // Saved so that a failed automatic check can restore it: from UpdateAvailable, listeners see
  // UpdateChecking and then UpdateAvailable again.
  auto before = core_->state;
  core_->setState(UpdateChecking{});
  return runCheck(core_, core_->backend, installedVersion_, std::move(before), interactive);
}

// A free-standing coroutine: it must not touch the controller, which may be gone when the
// network answers; the weak core says whether it still exists.
Task<UpdateStatus> UpdateController::runCheck(std::weak_ptr<Core> core, std::shared_ptr<UpdateBackend> backend,
                                              InstalledVersion installedVersion, UpdateStatus before,
                                              bool interactive) {
  UpdateStatus result = before;
  try {
    auto installed = co_await installedVersion();
    auto info = co_await backend->check(installed);
    if (info) result = UpdateAvailable{*info};
    else result = UpdateUpToDate{};
  } catch (...) {
    // An automatic check that fails changes nothing visible; only the user hears of it.
    result = interactive ? UpdateStatus(UpdateFailed{}) : before;
  }
  // If the controller is gone, the result still reaches whoever awaits the task, but no listener
  // is called.
  if (auto alive = core.lock()) alive->setState(result);
  co_return result;
}

}  // namespace vidaroradi::data
