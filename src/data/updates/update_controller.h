#pragma once

// Looks for a newer version: automatically (a while after start-up, then once a day, while
// the user leaves it on) and when the user asks. Lives on the UI thread.

#include <chrono>
#include <functional>
#include <memory>

#include <glib.h>

#include "data/async/task.h"
#include "data/updates/app_version.h"
#include "data/updates/update_backend.h"
#include "data/updates/update_status.h"

namespace vidaroradi::data {

struct UpdateTimings {
  std::chrono::milliseconds firstCheck{5'000};   // after creation or switching on
  std::chrono::milliseconds period{86'400'000};  // then every 24 hours
};

class UpdateController;

// Keeps a state listener registered while it lives; safe to outlive the controller.
class UpdateSubscription {
 public:
  UpdateSubscription() = default;
  UpdateSubscription(UpdateSubscription&&) noexcept = default;
  UpdateSubscription& operator=(UpdateSubscription&& other) noexcept;
  UpdateSubscription(const UpdateSubscription&) = delete;
  UpdateSubscription& operator=(const UpdateSubscription&) = delete;
  ~UpdateSubscription() { reset(); }
  void reset();

 private:
  friend class UpdateController;
  struct Entry;
  struct Core;
  UpdateSubscription(std::weak_ptr<Core> core, std::shared_ptr<Entry> entry)
      : core_(std::move(core)), entry_(std::move(entry)) {}
  std::weak_ptr<Core> core_;
  std::shared_ptr<Entry> entry_;
};

class UpdateController {
 public:
  using InstalledVersion = std::function<Task<AppVersion>()>;
  using Listener = std::function<void(const UpdateStatus&)>;

  // backend may be null: then no check ever runs. autoCheck is the user's
  // "updates.autoCheck" choice at creation; installedVersion defaults to currentVersion().
  UpdateController(std::shared_ptr<UpdateBackend> backend, bool autoCheck,
                   InstalledVersion installedVersion = {}, UpdateTimings timings = {});
  UpdateController(const UpdateController&) = delete;
  UpdateController& operator=(const UpdateController&) = delete;
  // Cancels the timers; a check still running finishes without touching the controller.
  ~UpdateController();

  const UpdateStatus& state() const;
  bool hasBackend() const;
  bool autoCheck() const { return autoCheck_; }

  // Runs one check and gives the resulting state. Without a backend, or while a check runs,
  // gives the current state and starts nothing. A failed check gives UpdateFailed when the
  // user started it (interactive), else the state from before the check.
  Task<UpdateStatus> check(bool interactive = false);

  // Follows the user's choice: on schedules the first check again, off cancels the timers.
  void setAutoCheck(bool enabled);

  // Calls listener with every new state until the subscription is dropped.
  [[nodiscard]] UpdateSubscription subscribe(Listener listener);

 private:
  using Core = UpdateSubscription::Core;
  void schedule(bool enabled);
  void cancelTimer();
  static gboolean onFirstTimer(gpointer self);
  static gboolean onPeriodTimer(gpointer self);
  static Task<UpdateStatus> runCheck(std::weak_ptr<Core> core, std::shared_ptr<UpdateBackend> backend,
                                     InstalledVersion installedVersion, UpdateStatus before,
                                     bool interactive);

  std::shared_ptr<Core> core_;
  InstalledVersion installedVersion_;
  UpdateTimings timings_;
  bool autoCheck_;
  guint timer_ = 0;
};

}  // namespace vidaroradi::data
