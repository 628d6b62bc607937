#pragma once

// The one container of shared services.
//
// - A service is created when first read, watched or listened to, and then lives as long as
//   the container; a family gives one service per key.
// - A builder declares what it depends on by watching other services (optionally selecting
//   a part of their value). When a watched value (or the selected part, compared with ==)
//   changes, the dependent is built again after its teardown actions ran, and whoever
//   watches or listens to it is told in turn. Rebuilds run in dependency order, each once.
// - Views listen through RAII Subscriptions; listeners are called after all rebuilds of one
//   change are done.
// Everything runs on the UI thread.

#include <algorithm>
#include <concepts>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "app/services/service_key.h"
#include "app/services/service_node.h"
#include "app/services/subscription.h"

namespace vidaroradi::app {

template <class F, class T>
using Selected = std::decay_t<std::invoke_result_t<F, const T&>>;

class ServiceContainer {
 public:
  ServiceContainer();
  // Runs every teardown action (see dispose).
  ~ServiceContainer();
  ServiceContainer(const ServiceContainer&) = delete;
  ServiceContainer& operator=(const ServiceContainer&) = delete;

  // Supplies the value of a service instead of building it (the loaded preferences). Must
  // come before the service is first used.
  template <class T>
  void supply(const ServiceKey<T>& key, T value);

  // The current value, creating the service if needed; rethrows the failure of its build.
  template <class T>
  const T& read(const ServiceKey<T>& key);

  // Calls onChange with the new value after each change (onError after a failed rebuild).
  template <class T>
  Subscription listen(const ServiceKey<T>& key, std::function<void(const T&)> onChange,
                      std::function<void(std::exception_ptr)> onError = {});

  // Calls onChange only when the selected part of the value changes (compared with ==).
  template <class T, class F>
  Subscription listenSelected(const ServiceKey<T>& key, F selector,
                              std::function<void(const Selected<F, T>&)> onChange);

  // The holder object of a state service, creating the service if needed.
  template <class N>
  N& notifier(const StateKey<N>& key);

  // Runs the teardown actions of all services, dependents first, and stops every listener.
  // Afterwards the container refuses to create or read services.
  void dispose();

 private:
  friend class ServiceRef;
  template <class T>
  friend class detail::Node;
  template <class T>
  friend class Setter;

  template <class T>
  detail::Node<T>& node(const ServiceKey<T>& key);
  template <class T>
  detail::Node<T>* find(const ServiceKey<T>& key);
  void changed(detail::NodeBase& node);
  void markDirty(detail::NodeBase& node);
  void flush();
  std::uint64_t nextStamp() { return ++stamps_; }
  void checkUsable() const;

  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::unordered_map<const void*, std::unique_ptr<detail::NodeBase>> nodes_;
  std::vector<detail::NodeBase*> creationOrder_;
  std::vector<detail::NodeBase*> dirty_;
  std::deque<detail::NodeBase*> toNotify_;
  std::uint64_t stamps_ = 0;
  bool flushing_ = false;
  bool disposed_ = false;
};

// A builder's access to the container: watch (read and rebuild on change), read once,
// listen without rebuilding, and register teardown actions.
class ServiceRef {
 public:
  template <class T>
  const T& watch(const ServiceKey<T>& key);

  template <class T, class F>
  Selected<F, T> watch(const ServiceKey<T>& key, F selector);

  template <class T>
  const T& read(const ServiceKey<T>& key) {
    return container_.read(key);
  }

  template <class N>
  N& notifier(const StateKey<N>& key) {
    return container_.notifier(key);
  }

  // Listens without being rebuilt; the listener lasts until this service is built again.
  template <class T>
  void listen(const ServiceKey<T>& key, std::function<void(const T&)> onChange) {
    own(container_.listen(key, std::move(onChange)));
  }

  // Keeps a subscription (a stream's) until this service is built again or torn down.
  void own(Subscription subscription) { self_.owned.push_back(std::move(subscription)); }

  // Runs when this service is built again or the container is torn down.
  void onDispose(std::function<void()> action) { self_.teardown.push_back(std::move(action)); }

  ServiceContainer& container() { return container_; }

 private:
  template <class T>
  friend class detail::Node;
  ServiceRef(ServiceContainer& container, detail::NodeBase& self)
      : container_(container), self_(self) {}

  void addEdge(detail::NodeBase& dependency, std::function<bool()> selectionChanged) {
    auto edge = std::make_unique<detail::Edge>(
        detail::Edge{&self_, &dependency, std::move(selectionChanged)});
    dependency.dependents.push_back(edge.get());
    self_.watched.push_back(std::move(edge));
  }

  ServiceContainer& container_;
  detail::NodeBase& self_;
};

// ---- template definitions ----

template <class T>
detail::Node<T>* ServiceContainer::find(const ServiceKey<T>& key) {
  auto it = nodes_.find(key.id());
  return it == nodes_.end() ? nullptr : static_cast<detail::Node<T>*>(it->second.get());
}

template <class T>
detail::Node<T>& ServiceContainer::node(const ServiceKey<T>& key) {
  checkUsable();
  if (auto* existing = find(key)) {
    if (existing->building) {
      throw std::logic_error("Service " + key.name() + " depends on itself");
    }
    if (existing->dirty) existing->rebuild();
    return *existing;
  }
  auto created = std::make_unique<detail::Node<T>>(*this, key);
  auto& ref = *created;
  nodes_.emplace(key.id(), std::move(created));
  creationOrder_.push_back(&ref);
  ref.rebuild();
  return ref;
}

template <class T>
void ServiceContainer::supply(const ServiceKey<T>& key, T value) {
  checkUsable();
  if (find(key)) throw std::logic_error("Service " + key.name() + " is already in use");
  auto created = std::make_unique<detail::Node<T>>(*this, key);
  created->value.emplace(std::move(value));
  created->built = true;
  created->stamp = nextStamp();
  creationOrder_.push_back(created.get());
  nodes_.emplace(key.id(), std::move(created));
}

template <class T>
const T& ServiceContainer::read(const ServiceKey<T>& key) {
  return node(key).get();
}

template <class T>
Subscription ServiceContainer::listen(const ServiceKey<T>& key,
                                      std::function<void(const T&)> onChange,
                                      std::function<void(std::exception_ptr)> onError) {
  auto& n = node(key);
  auto slot = std::make_shared<detail::ListenerSlot>();
  slot->notify = [&n, onChange = std::move(onChange), onError = std::move(onError)] {
    if (n.error) {
      if (onError) onError(n.error);
    } else if (n.value) {
      onChange(*n.value);
    }
  };
  n.listeners.push_back(slot);
  std::weak_ptr<int> alive = alive_;
  return Subscription([alive, &n, slot] {
    slot->active = false;
    if (alive.expired()) return;
    std::erase(n.listeners, slot);
  });
}

template <class T, class F>
Subscription ServiceContainer::listenSelected(
    const ServiceKey<T>& key, F selector, std::function<void(const Selected<F, T>&)> onChange) {
  using S = Selected<F, T>;
  auto& n = node(key);
  auto last = std::make_shared<std::optional<S>>();
  if (!n.error && n.value) *last = selector(*n.value);
  return listen<T>(key, [selector = std::move(selector), onChange = std::move(onChange),
                         last](const T& value) {
    S now = selector(value);
    if (*last && **last == now) return;
    *last = now;
    onChange(now);
  });
}

template <class N>
N& ServiceContainer::notifier(const StateKey<N>& key) {
  auto& n = node<typename N::State>(key);
  return *static_cast<N*>(n.holder.get());
}

template <class T>
const T& ServiceRef::watch(const ServiceKey<T>& key) {
  auto& dependency = container_.node(key);
  addEdge(dependency, {});
  return dependency.get();
}

template <class T, class F>
Selected<F, T> ServiceRef::watch(const ServiceKey<T>& key, F selector) {
  using S = Selected<F, T>;
  auto& dependency = container_.node(key);
  auto last = std::make_shared<std::optional<S>>();
  if (!dependency.error && dependency.value) *last = selector(*dependency.value);
  addEdge(dependency, [&dependency, selector, last] {
    std::optional<S> now;
    if (!dependency.error && dependency.value) now = selector(*dependency.value);
    if (now == *last) return false;
    *last = std::move(now);
    return true;
  });
  return selector(dependency.get());
}

template <class T>
void Setter<T>::operator()(T value) const {
  if (stale()) return;
  if (node_->building) {
    node_->earlyValue = std::move(value);
    return;
  }
  node_->assign(std::move(value));
}

template <class T>
const T* Setter<T>::current() const {
  if (stale() || !node_->value) return nullptr;
  return &*node_->value;
}

template <class T>
bool Setter<T>::stale() const {
  return alive_.expired() || node_->generation != generation_;
}

namespace detail {

template <class T>
void Node<T>::rebuild() {
  tearDown();
  const auto gen = ++generation;
  building = true;
  earlyValue.reset();
  std::optional<T> fresh;
  std::exception_ptr failure;
  {
    ServiceRef ref(container, *this);
    std::weak_ptr<void> alive = container.alive_;
    BuildContext<T> context{
        ref,
        value ? &*value : nullptr,
        Setter<T>(alive, this, gen),
        [alive, this](T v) {
          if (!alive.expired()) publish(std::move(v));
        },
        [alive, this]() -> const T* { return alive.expired() || !value ? nullptr : &*value; },
        holder};
    try {
      fresh.emplace(key.build()(context));
    } catch (...) {
      failure = std::current_exception();
    }
  }
  building = false;
  dirty = false;
  stamp = container.nextStamp();
  if (earlyValue && !failure) fresh = std::move(earlyValue);
  earlyValue.reset();
  const bool first = !built;
  built = true;
  const bool same = !failure && !error && fresh && sameValue(value, *fresh);
  if (failure) {
    value.reset();
    error = failure;
  } else {
    value = std::move(fresh);
    error = nullptr;
  }
  if (!first && !same) container.changed(*this);
}

template <class T>
void Node<T>::assign(T v) {
  if (!error && sameValue(value, v)) return;
  value = std::move(v);
  error = nullptr;
  container.changed(*this);
}

template <class T>
void Node<T>::publish(T v) {
  if (building) {
    earlyValue = std::move(v);
    return;
  }
  ++generation;
  assign(std::move(v));
}

}  // namespace detail

}  // namespace vidaroradi::app
