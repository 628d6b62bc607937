#pragma once

// The program's one asynchronous result type.
//
// A Task<T> is either the result of a coroutine (a function whose body uses co_await /
// co_return and returns Task<T>) or the read side of a TaskSource<T>, which non-coroutine
// producers (the database worker, file choosers, timers) complete. Coroutine tasks start
// eagerly; awaiting a task suspends the awaiting coroutine until the result is there, and
// exceptions travel through co_await.
//
// Everything here runs on the UI thread: producers on other threads hand their results to
// the UI thread first (see main_loop.h) and complete the source there. That is why the
// shared state needs no lock.

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vidaroradi {

template <class T>
class Task;

namespace detail {

template <class T>
struct TaskStateBase {
  std::exception_ptr error;
  bool done = false;
  std::coroutine_handle<> continuation;
  std::vector<std::coroutine_handle<>> extraWaiters;

  // Wakes whoever waits; runs after the value or error has been stored.
  void finish() {
    done = true;
    auto waiter = std::exchange(continuation, {});
    auto others = std::move(extraWaiters);
    if (waiter) waiter.resume();
    for (auto h : others) h.resume();
  }

  void addWaiter(std::coroutine_handle<> h) {
    if (!continuation) continuation = h;
    else extraWaiters.push_back(h);
  }
};

template <class T>
struct TaskState : TaskStateBase<T> {
  std::optional<T> value;
  T take() {
    if (this->error) std::rethrow_exception(this->error);
    return *value;
  }
};

template <>
struct TaskState<void> : TaskStateBase<void> {
  void take() {
    if (error) std::rethrow_exception(error);
  }
};

template <class T>
struct PromiseBase {
  std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();

  Task<T> get_return_object();
  std::suspend_never initial_suspend() noexcept { return {}; }

  // The frame destroys itself at the end and then wakes the waiter, so a task nobody
  // awaits (a fire-and-forget UI flow) leaves nothing behind.
  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) noexcept {
      auto state = std::move(static_cast<PromiseBase*>(promiseOf(h))->state);
      h.destroy();
      state->finish();
    }
    void await_resume() noexcept {}
    PromiseBase* (*promiseOf)(std::coroutine_handle<>);
  };

  void unhandled_exception() noexcept { state->error = std::current_exception(); }
};

}  // namespace detail

template <class T>
class [[nodiscard]] Task {
 public:
  struct promise_type : detail::PromiseBase<T> {
    template <class U>
    void return_value(U&& v) {
      this->state->value.emplace(std::forward<U>(v));
    }
    auto final_suspend() noexcept {
      return typename detail::PromiseBase<T>::FinalAwaiter{[](std::coroutine_handle<> h) {
        return static_cast<detail::PromiseBase<T>*>(
            &std::coroutine_handle<promise_type>::from_address(h.address()).promise());
      }};
    }
  };

  explicit Task(std::shared_ptr<detail::TaskState<T>> state) : state_(std::move(state)) {}

  bool isDone() const { return state_->done; }
  bool await_ready() const noexcept { return state_->done; }
  void await_suspend(std::coroutine_handle<> h) { state_->addWaiter(h); }
  T await_resume() { return state_->take(); }

  // The result of a finished task (rethrows its failure). Calling it early is a bug.
  T result() const {
    if (!state_->done) throw std::logic_error("Task is not finished");
    return state_->take();
  }

 private:
  std::shared_ptr<detail::TaskState<T>> state_;
};

template <>
struct Task<void>::promise_type : detail::PromiseBase<void> {
  void return_void() {}
  auto final_suspend() noexcept {
    return detail::PromiseBase<void>::FinalAwaiter{[](std::coroutine_handle<> h) {
      return static_cast<detail::PromiseBase<void>*>(
          &std::coroutine_handle<promise_type>::from_address(h.address()).promise());
    }};
  }
};

template <class T>
Task<T> detail::PromiseBase<T>::get_return_object() {
  return Task<T>(state);
}

// The write side of a Task for producers that are not coroutines. Complete it once, on the
// UI thread.
template <class T>
class TaskSource {
 public:
  TaskSource() : state_(std::make_shared<detail::TaskState<T>>()) {}

  Task<T> task() const { return Task<T>(state_); }
  bool isDone() const { return state_->done; }

  template <class U = T>
  void setValue(U&& v)
    requires(!std::is_void_v<T>)
  {
    if (state_->done) return;
    state_->value.emplace(std::forward<U>(v));
    state_->finish();
  }
  void setValue()
    requires std::is_void_v<T>
  {
    if (state_->done) return;
    state_->finish();
  }
  void setException(std::exception_ptr e) {
    if (state_->done) return;
    state_->error = std::move(e);
    state_->finish();
  }

 private:
  std::shared_ptr<detail::TaskState<T>> state_;
};

// A finished task with a value (or none for void).
template <class T>
Task<T> readyTask(T value) {
  TaskSource<T> source;
  source.setValue(std::move(value));
  return source.task();
}
inline Task<void> readyTask() {
  TaskSource<void> source;
  source.setValue();
  return source.task();
}

}  // namespace vidaroradi
