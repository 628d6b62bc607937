/*
 * Polls a condition: each round settles, checks it, stops at the deadline, then runs one
 * non-blocking main-loop iteration and sleeps 2 ms.
 */
#include "ui/support/wait.h"

#include <glib.h>

#include "ui/support/widgets.h"

namespace vidaroradi::testing::ui {

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    settle();
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(2000);
  }
}

}  // namespace vidaroradi::testing::ui
