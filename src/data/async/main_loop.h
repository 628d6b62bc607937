#pragma once

// Handing work to the UI thread, which runs the default GLib main context.

#include <chrono>
#include <functional>

#include "data/async/task.h"

namespace vidaroradi {

// Runs fn on the UI thread's main loop at its next iteration. Safe from any thread.
void postToMainLoop(std::function<void()> fn);

// A task that finishes on the main loop after the given delay.
Task<void> delay(std::chrono::milliseconds duration);

// Runs fn on a new background thread and delivers its result (or failure) on the UI thread.
// For one-off heavy work such as decoding a picture; the database has its own worker.
template <class T>
Task<T> runInBackground(std::function<T()> fn);

// Iterates the main loop until the task is finished, then returns its result. For tests,
// tools and benchmarks only: the program itself never blocks on a task.
template <class T>
T waitFor(Task<T> task);

namespace detail {
void iterateMainLoopOnce();
void startThread(std::function<void()> fn);
}  // namespace detail

template <class T>
Task<T> runInBackground(std::function<T()> fn) {
  TaskSource<T> source;
  auto task = source.task();
  detail::startThread([fn = std::move(fn), source]() mutable {
    try {
      if constexpr (std::is_void_v<T>) {
        fn();
        postToMainLoop([source]() mutable { source.setValue(); });
      } else {
        auto value = std::make_shared<T>(fn());
        postToMainLoop([source, value]() mutable { source.setValue(std::move(*value)); });
      }
    } catch (...) {
      auto error = std::current_exception();
      postToMainLoop([source, error]() mutable { source.setException(error); });
    }
  });
  return task;
}

template <class T>
T waitFor(Task<T> task) {
  while (!task.isDone()) detail::iterateMainLoopOnce();
  return task.result();
}

}  // namespace vidaroradi
