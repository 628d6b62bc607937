#pragma once

// Values that change over time and the listeners that follow them, for the UI thread.
//
// Subscriptions are RAII objects: when one is destroyed (or reset) its listener is never
// called again, even in the middle of a notification that has already started.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace vidaroradi {

// Ends a subscription when destroyed. Move-only.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, {})) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      reset();
      cancel_ = std::exchange(other.cancel_, {});
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { reset(); }

  void reset() {
    if (auto cancel = std::exchange(cancel_, {})) cancel();
  }
  bool active() const { return static_cast<bool>(cancel_); }

 private:
  std::function<void()> cancel_;
};

// A list of listeners. Notifying is safe against listeners that subscribe, unsubscribe or
// destroy the list's owner while they are called.
template <class... Args>
class Listeners {
 public:
  using Listener = std::function<void(const Args&...)>;

  [[nodiscard]] Subscription add(Listener listener) {
    auto id = state_->nextId++;
    state_->listeners.emplace(id, std::make_shared<Listener>(std::move(listener)));
    return Subscription([weak = std::weak_ptr<State>(state_), id] {
      if (auto state = weak.lock()) state->listeners.erase(id);
    });
  }

  void notify(const Args&... args) const {
    auto state = state_;  // keeps the list alive if a listener destroys its owner
    std::vector<std::uint64_t> ids;
    for (const auto& entry : state->listeners) ids.push_back(entry.first);
    for (auto id : ids) {
      auto found = state->listeners.find(id);
      if (found == state->listeners.end()) continue;  // unsubscribed meanwhile
      auto listener = found->second;
      (*listener)(args...);
    }
  }

  bool empty() const { return state_->listeners.empty(); }

 private:
  struct State {
    std::uint64_t nextId = 0;
    std::map<std::uint64_t, std::shared_ptr<Listener>> listeners;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

// A current value with listeners; set() stores and then notifies.
template <class T>
class Observable {
 public:
  explicit Observable(T initial) : value_(std::move(initial)) {}

  const T& get() const { return value_; }
  void set(T value) {
    value_ = std::move(value);
    listeners_.notify(value_);
  }
  // The listener is called on every later set(), not with the current value.
  [[nodiscard]] Subscription subscribe(std::function<void(const T&)> listener) {
    return listeners_.add(std::move(listener));
  }

 private:
  T value_;
  Listeners<T> listeners_;
};

}  // namespace vidaroradi
