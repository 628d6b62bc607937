#include "app/views/idle_slices.h"

#include <glibmm/main.h>

#include <chrono>

namespace vidaroradi::app {

void IdleSlices::start(Step step, std::chrono::milliseconds slice) {
  stop();
  step_ = std::move(step);
  slice_ = slice;
  // Below the toolkit's layout and drawing (and every ordinary source): what is due on
  // screen comes first.
  connection_ = Glib::signal_idle().connect([this] { return runSlice(); }, Glib::PRIORITY_DEFAULT_IDLE);
}

void IdleSlices::stop() {
  connection_.disconnect();
  step_ = nullptr;
}

bool IdleSlices::runSlice() {
  const auto end = std::chrono::steady_clock::now() + slice_;
  // A copy: the step may stop this work, which lets go of step_.
  const Step step = step_;
  while (step()) {
    if (!step_) return false;  // stopped by the step
    if (std::chrono::steady_clock::now() >= end) return true;
  }
  stop();
  return false;
}

}  // namespace vidaroradi::app
