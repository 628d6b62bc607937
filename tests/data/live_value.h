#pragma once

// Waiting for live queries in tests.

#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>

#include "data/database/live_query.h"

namespace vidaroradi::data::testing {

// Iterates the main loop until the condition holds; fails the test after two seconds.
inline void waitUntil(const std::function<bool()>& condition) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) {
      throw std::runtime_error("condition not reached in time");
    }
    g_main_context_iteration(nullptr, FALSE);
  }
}

// Lets the main loop run until nothing is pending for a while (loads and notifications done).
inline void settle() {
  for (int quiet = 0; quiet < 30;) {
    if (g_main_context_iteration(nullptr, FALSE)) {
      quiet = 0;
    } else {
      ++quiet;
      g_usleep(1000);
    }
  }
}

// Follows a live query and counts the values it delivers.
template <class T>
class LiveValue {
 public:
  explicit LiveValue(std::shared_ptr<LiveQuery<T>> query) : query_(std::move(query)) {
    subscription_ = query_->subscribe([this](const AsyncValue<T>&) { ++deliveries_; });
    waitUntil([this] { return !query_->current().isLoading(); });
  }
  // The latest value; throws the latest error.
  const T& value() const {
    const auto& current = query_->current();
    if (current.hasError()) std::rethrow_exception(current.error());
    return *current.value();
  }
  int deliveries() const { return deliveries_; }
  // Waits for the next delivery after the ones counted so far.
  void next() {
    int seen = deliveries_;
    waitUntil([&] { return deliveries_ > seen; });
  }

 private:
  std::shared_ptr<LiveQuery<T>> query_;
  Subscription subscription_;
  int deliveries_ = 0;
};

}  // namespace vidaroradi::data::testing
