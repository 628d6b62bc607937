#pragma once

// Waiting for what arrives from the database worker: the main loop runs until the condition
// holds or the time is up.

#include <chrono>
#include <functional>

namespace vidaroradi::testing::ui {

bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

}  // namespace vidaroradi::testing::ui
