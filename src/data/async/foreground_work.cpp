/*
 * Keeps one process-wide count of running waited-for work and the time the last one ended, under
 * one mutex; ending wakes every waiting background thread, which loops until nothing runs and the
 * quiet period has passed.
 */
#include "data/async/foreground_work.h"

#include <condition_variable>
#include <mutex>

namespace vidaroradi::data {

namespace {

using Clock = std::chrono::steady_clock;

struct ForegroundState {
  std::mutex mutex;
  std::condition_variable changed;
  int running = 0;
  Clock::time_point lastEnded{};
};

ForegroundState& state() {
  static ForegroundState shared;
  return shared;
}

}  // namespace

void beginForegroundWork() noexcept {
  auto& s = state();
  const std::lock_guard lock(s.mutex);
  ++s.running;
}

void endForegroundWork() noexcept {
  auto& s = state();
  {
    const std::lock_guard lock(s.mutex);
    --s.running;
    s.lastEnded = Clock::now();
  }
  s.changed.notify_all();
}

void waitUntilForegroundQuiet() {
  auto& s = state();
  std::unique_lock lock(s.mutex);
  for (;;) {
    if (s.running > 0) {
      s.changed.wait(lock);
      continue;
    }
    const Clock::time_point quietFrom = s.lastEnded + kForegroundQuietPeriod;
    if (Clock::now() >= quietFrom) return;
    // A new end also wakes this wait, so the loop re-reads lastEnded and the quiet period starts
    // over.
    s.changed.wait_until(lock, quietFrom);
  }
}

}  // namespace vidaroradi::data
