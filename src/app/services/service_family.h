#pragma once

// A family of services, one per key (a class id): each key's service is made on first use
// and is the same service on every later call, so it lives once per key.

#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "app/services/service_key.h"

namespace vidaroradi::app {

template <class T, class Key>
class ServiceFamily {
 public:
  using Make = std::function<ServiceKey<T>(const Key&)>;

  explicit ServiceFamily(Make make) : state_(std::make_shared<State>(State{std::move(make), {}})) {}

  const ServiceKey<T>& operator()(const Key& key) const {
    auto it = state_->keys.find(key);
    if (it == state_->keys.end()) it = state_->keys.emplace(key, state_->make(key)).first;
    return it->second;
  }

 private:
  struct State {
    Make make;
    std::map<Key, ServiceKey<T>> keys;
  };
  std::shared_ptr<State> state_;
};

}  // namespace vidaroradi::app
