#pragma once

// The kinds of service: a plain value, an asynchronous value, a live value fed by a stream,
// and a state holder (synchronous or asynchronous). Each function makes the key of one
// service; keep the key as a constant and use it everywhere.

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/services/async_value.h"
#include "app/services/service_container.h"
#include "app/services/stream.h"
#include "data/async/task.h"

namespace vidaroradi::app {

// A plain value: build(ref) → T. A failing build makes reads rethrow its error.
template <class T, class F>
ServiceKey<T> plainService(std::string name, F build) {
  return ServiceKey<T>(std::move(name),
                       [build = std::move(build)](BuildContext<T>& c) { return build(c.ref); });
}

// A value that fails to build with the given message until the container is supplied one.
template <class T>
ServiceKey<T> suppliedService(std::string name, std::string messageWithoutValue) {
  return ServiceKey<T>(std::move(name), [messageWithoutValue](BuildContext<T>&) -> T {
    throw std::logic_error(messageWithoutValue);
  });
}

namespace detail {

template <class T>
std::optional<T> previousData(const AsyncValue<T>* previous) {
  return previous ? previous->valueOrNone() : std::nullopt;
}

// Awaits the build's task and hands its outcome to the service, unless it was rebuilt since.
template <class T>
Task<void> deliver(Task<T> task, Setter<AsyncValue<T>> set) {
  std::optional<AsyncValue<T>> outcome;
  try {
    outcome.emplace(AsyncValue<T>::data(co_await task));
  } catch (...) {
    const auto* current = set.current();
    outcome.emplace(AsyncValue<T>::error(std::current_exception(), previousData(current)));
  }
  set(std::move(*outcome));
}

template <class T, class Start>
AsyncValue<T> startAsync(BuildContext<AsyncValue<T>>& c, Start start) {
  auto previous = previousData(c.previous);
  try {
    (void)deliver<T>(start(c.ref), c.set);
  } catch (...) {
    return AsyncValue<T>::error(std::current_exception(), std::move(previous));
  }
  return AsyncValue<T>::loading(std::move(previous));
}

}  // namespace detail

// An asynchronous value: build(ref) → Task<T>. Loading (keeping the earlier data on a
// rebuild), then data or an error.
template <class T, class F>
ServiceKey<AsyncValue<T>> asyncService(std::string name, F build) {
  return ServiceKey<AsyncValue<T>>(
      std::move(name), [build = std::move(build)](BuildContext<AsyncValue<T>>& c) {
        return detail::startAsync<T>(c, [&build](ServiceRef& ref) { return build(ref); });
      });
}

// A live value: build(ref) → Stream<T>. Loading until the stream's first event (keeping the
// earlier data on a rebuild), then the latest event or error. The stream is listened to
// until the service is built again.
template <class T, class F>
ServiceKey<AsyncValue<T>> liveService(std::string name, F build) {
  return ServiceKey<AsyncValue<T>>(
      std::move(name), [build = std::move(build)](BuildContext<AsyncValue<T>>& c) {
        auto previous = detail::previousData(c.previous);
        try {
          Stream<T> stream = build(c.ref);
          auto set = c.set;
          c.ref.own(stream.listen(
              [set](T event) { set(AsyncValue<T>::data(std::move(event))); },
              [set](std::exception_ptr error) {
                set(AsyncValue<T>::error(std::move(error), detail::previousData(set.current())));
              }));
        } catch (...) {
          return AsyncValue<T>::error(std::current_exception(), std::move(previous));
        }
        return AsyncValue<T>::loading(std::move(previous));
      });
}

// An object with operations whose current state is the service's value. build() gives the
// state on creation and after each rebuild; the object itself lives as long as the container.
template <class S>
class StateHolder {
 public:
  using State = S;
  virtual ~StateHolder() = default;

  virtual S build(ServiceRef& ref) = 0;

  // The current state (rethrows a failed build).
  const S& state() const {
    const S* current = current_ ? current_() : nullptr;
    if (!current) throw std::logic_error("State holder has no state");
    return *current;
  }

 protected:
  // Sets the state; subscribers hear of it unless it equals the current one.
  void setState(S state) { publish_(std::move(state)); }

 private:
  template <class N, class M>
  friend StateKey<N> stateService(std::string name, M make);
  std::function<void(S)> publish_;
  std::function<const S*()> current_;
};

// As StateHolder, with an asynchronous build: the state is an AsyncValue. Setting the state
// drops the result of a build still under way.
template <class S>
class AsyncStateHolder {
 public:
  using State = AsyncValue<S>;
  virtual ~AsyncStateHolder() = default;

  virtual Task<S> build(ServiceRef& ref) = 0;

  const AsyncValue<S>& state() const {
    const AsyncValue<S>* current = current_ ? current_() : nullptr;
    if (!current) throw std::logic_error("State holder has no state");
    return *current;
  }

 protected:
  void setState(AsyncValue<S> state) { publish_(std::move(state)); }

 private:
  template <class N, class M>
  friend StateKey<N> asyncStateService(std::string name, M make);
  std::function<void(AsyncValue<S>)> publish_;
  std::function<const AsyncValue<S>*()> current_;
};

// A state holder service; make() → std::unique_ptr<N> creates the holder once.
template <class N, class M>
StateKey<N> stateService(std::string name, M make) {
  using S = typename N::State;
  return StateKey<N>(std::move(name), [make = std::move(make)](BuildContext<S>& c) {
    if (!c.holder) c.holder = std::shared_ptr<N>(make());
    auto* holder = static_cast<N*>(c.holder.get());
    holder->publish_ = c.publish;
    holder->current_ = c.current;
    return holder->build(c.ref);
  });
}

template <class N>
StateKey<N> stateService(std::string name) {
  return stateService<N>(std::move(name), [] { return std::make_unique<N>(); });
}

template <class N, class M>
StateKey<N> asyncStateService(std::string name, M make) {
  using S = typename N::State;
  return StateKey<N>(std::move(name), [make = std::move(make)](BuildContext<S>& c) {
    if (!c.holder) c.holder = std::shared_ptr<N>(make());
    auto* holder = static_cast<N*>(c.holder.get());
    holder->publish_ = c.publish;
    holder->current_ = c.current;
    using Data = typename S::ValueType;
    return detail::startAsync<Data>(c, [holder](ServiceRef& ref) { return holder->build(ref); });
  });
}

template <class N>
StateKey<N> asyncStateService(std::string name) {
  return asyncStateService<N>(std::move(name), [] { return std::make_unique<N>(); });
}

}  // namespace vidaroradi::app
