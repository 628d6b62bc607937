#pragma once

// Driving the GLib main loop from tests.

#include <chrono>
#include <functional>

namespace vidaroradi::testing {

// Runs every source that is ready now, and again until nothing is ready.
void settleMainLoop();

// Iterates the main loop for the given time (timers due in it fire), then settles.
void runMainLoopFor(std::chrono::milliseconds duration);

// Iterates the main loop until the condition holds or the time is up; returns the condition.
bool runMainLoopUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds timeout = std::chrono::seconds(5));

}  // namespace vidaroradi::testing
