#pragma once

// Typed keys of the service container. A key is an immutable description of one service:
// its name (for messages) and how it is built. Keys are compared by identity, so each is
// made once, usually as a constant beside the code that owns the service.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace vidaroradi::app {

class ServiceRef;
class ServiceContainer;

namespace detail {
template <class T>
class Node;
}  // namespace detail

// Hands a value to the service later (an async result, a stream event). It does nothing once
// the service was built again or the container is gone, so late results of an old build
// never overwrite a newer one.
template <class T>
class Setter {
 public:
  Setter(std::weak_ptr<void> alive, detail::Node<T>* node, std::uint64_t generation)
      : alive_(std::move(alive)), node_(node), generation_(generation) {}

  void operator()(T value) const;
  // The service's current value, or null when this setter is stale or there is none.
  const T* current() const;
  bool stale() const;

 private:
  std::weak_ptr<void> alive_;
  detail::Node<T>* node_;
  std::uint64_t generation_;
};

// What a builder gets: the reference through which it reads and watches other services,
// the value of its previous build, the setter for later values, and for state holders the
// object that lives across rebuilds plus a publisher that is not tied to one build.
template <class T>
struct BuildContext {
  ServiceRef& ref;
  const T* previous;
  Setter<T> set;
  std::function<void(T)> publish;
  std::function<const T*()> current;
  std::shared_ptr<void>& holder;
};

template <class T>
class ServiceKey {
 public:
  using Value = T;
  using Build = std::function<T(BuildContext<T>&)>;

  ServiceKey(std::string name, Build build)
      : definition_(std::make_shared<const Definition>(Definition{std::move(name), std::move(build)})) {}

  const std::string& name() const { return definition_->name; }
  const Build& build() const { return definition_->build; }
  const void* id() const { return definition_.get(); }

 private:
  struct Definition {
    std::string name;
    Build build;
  };
  std::shared_ptr<const Definition> definition_;
};

// A service key that also names the type of its state holder object.
template <class N>
class StateKey : public ServiceKey<typename N::State> {
 public:
  using Holder = N;
  using ServiceKey<typename N::State>::ServiceKey;
};

}  // namespace vidaroradi::app
