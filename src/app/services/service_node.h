#pragma once

// The container's record of one created service. Internal to the container.

#include <concepts>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/services/service_key.h"
#include "app/services/subscription.h"

namespace vidaroradi::app::detail {

struct NodeBase;

struct ListenerSlot {
  bool active = true;
  std::function<void()> notify;
};

// "dependent watches dependency". Without a selection check every change counts.
struct Edge {
  NodeBase* dependent;
  NodeBase* dependency;
  std::function<bool()> selectionChanged;
};

struct NodeBase {
  NodeBase(ServiceContainer& c, std::string n) : container(c), name(std::move(n)) {}
  virtual ~NodeBase() = default;
  NodeBase(const NodeBase&) = delete;
  NodeBase& operator=(const NodeBase&) = delete;

  virtual void rebuild() = 0;
  // Runs the teardown actions and drops what the last build subscribed to.
  void tearDown();

  ServiceContainer& container;
  std::string name;
  // Larger than the stamps of everything this node watched when it was last built, which
  // gives a valid order for rebuilding dirty nodes.
  std::uint64_t stamp = 0;
  std::uint64_t generation = 0;
  bool building = false;
  bool dirty = false;
  bool built = false;
  std::vector<std::unique_ptr<Edge>> watched;
  std::vector<Edge*> dependents;
  std::vector<std::function<void()>> teardown;
  std::vector<Subscription> owned;
  std::vector<std::shared_ptr<ListenerSlot>> listeners;
  std::shared_ptr<void> holder;
};

template <class T>
class Node : public NodeBase {
 public:
  Node(ServiceContainer& c, ServiceKey<T> k) : NodeBase(c, k.name()), key(std::move(k)) {}

  const T& get() const {
    if (error) std::rethrow_exception(error);
    return *value;
  }

  void rebuild() override;
  // A new value from outside a build: stored and announced unless equal to the current one.
  void assign(T v);
  // A state holder's own change: it also drops late results of the pending build.
  void publish(T v);

  ServiceKey<T> key;
  std::optional<T> value;
  std::exception_ptr error;
  std::optional<T> earlyValue;  // a value set while the node was still building
};

template <class T>
bool sameValue(const std::optional<T>& a, const T& b) {
  if constexpr (std::equality_comparable<T>) {
    return a && *a == b;
  } else {
    return false;
  }
}

}  // namespace vidaroradi::app::detail
