#include "support/test_main_loop.h"

#include <glib.h>

namespace vidaroradi::testing {

namespace {
using Clock = std::chrono::steady_clock;
}

void settleMainLoop() {
  // A bound keeps a source that re-arms itself forever (an animation) from hanging the test.
  for (int i = 0; i < 10000 && g_main_context_iteration(nullptr, FALSE); ++i) {
  }
}

void runMainLoopFor(std::chrono::milliseconds duration) {
  const auto end = Clock::now() + duration;
  while (Clock::now() < end) {
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
  }
  settleMainLoop();
}

bool runMainLoopUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  while (!condition()) {
    if (Clock::now() >= end) return false;
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
  }
  return true;
}

}  // namespace vidaroradi::testing
