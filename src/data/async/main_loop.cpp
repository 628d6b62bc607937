#include "data/async/main_loop.h"

#include <glib.h>

#include <memory>
#include <thread>

namespace vidaroradi {

namespace {

gboolean runPosted(gpointer data) {
  std::unique_ptr<std::function<void()>> fn(static_cast<std::function<void()>*>(data));
  (*fn)();
  return G_SOURCE_REMOVE;
}

}  // namespace

void postToMainLoop(std::function<void()> fn) {
  auto* boxed = new std::function<void()>(std::move(fn));  // owned by runPosted
  // An idle source, not g_main_context_invoke: called on the UI thread, invoke would run fn
  // at once, in the middle of the caller.
  g_idle_add_full(G_PRIORITY_DEFAULT, runPosted, boxed, nullptr);
}

Task<void> delay(std::chrono::milliseconds duration) {
  TaskSource<void> source;
  auto* boxed = new TaskSource<void>(source);  // owned by the timeout callback
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(duration.count()),
      [](gpointer data) -> gboolean {
        std::unique_ptr<TaskSource<void>> s(static_cast<TaskSource<void>*>(data));
        s->setValue();
        return G_SOURCE_REMOVE;
      },
      boxed, nullptr);
  return source.task();
}

namespace detail {

void iterateMainLoopOnce() { g_main_context_iteration(nullptr, TRUE); }

void startThread(std::function<void()> fn) { std::thread(std::move(fn)).detach(); }

}  // namespace detail

}  // namespace vidaroradi
