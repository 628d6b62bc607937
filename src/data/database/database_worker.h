#pragma once

// The one thread that owns the database connection. Work reaches it as jobs in one FIFO
// queue; each job runs entirely on the worker, so one transaction runs at a time and
// everything else waits for it. Results and failures come back on the UI thread as Tasks.

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

#include "data/async/foreground_work.h"
#include "data/async/main_loop.h"
#include "data/async/task.h"
#include "data/database/sqlite.h"

namespace vidaroradi::data {

// The worker's connection, opened lazily by the opener before the first job that needs it.
// Touched only on the worker thread.
class ConnectionSlot {
 public:
  using Opener = std::function<Connection()>;
  explicit ConnectionSlot(Opener opener) : opener_(std::move(opener)) {}

  // The open connection; opens it first when needed. Throws "Database is closed" after
  // close(), and the opener's failure when opening fails (the next job tries again).
  Connection& get();
  bool isOpen() const { return connection_.isOpen(); }
  // Closes the connection; the next get() opens it again with the current opener.
  void disconnect() { connection_.close(); }
  // Closes for good: every later job fails.
  void close();
  bool isClosed() const { return closed_; }
  // Replaces the opener (a new key, a new file); takes effect at the next opening.
  void setOpener(Opener opener) { opener_ = std::move(opener); }

 private:
  Opener opener_;
  Connection connection_;
  bool closed_ = false;
};

// Runs body in BEGIN IMMEDIATE … COMMIT; any exception (also from COMMIT) rolls back and
// propagates.
template <class F>
auto inTransaction(Connection& connection, F&& body) -> std::invoke_result_t<F&> {
  connection.exec("BEGIN IMMEDIATE");
  try {
    if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
      body();
      connection.exec("COMMIT");
    } else {
      auto result = body();
      connection.exec("COMMIT");
      return result;
    }
  } catch (...) {
    if (connection.inTransaction()) {
      try {
        connection.exec("ROLLBACK");
      } catch (...) {
        // The original failure is the one worth reporting.
      }
    }
    throw;
  }
}

// Runs produce() here (the worker) and completes the source with its value or failure on
// the UI thread.
template <class T, class F>
void completeOnMainLoop(TaskSource<T> source, F&& produce) {
  try {
    if constexpr (std::is_void_v<T>) {
      produce();
      postToMainLoop([source]() mutable { source.setValue(); });
    } else {
      auto value = std::make_shared<T>(produce());
      postToMainLoop([source, value]() mutable { source.setValue(std::move(*value)); });
    }
  } catch (...) {
    auto error = std::current_exception();
    postToMainLoop([source, error]() mutable { source.setException(error); });
  }
}

class DatabaseWorker {
 public:
  using Job = std::function<void(ConnectionSlot&)>;

  // Starts the thread. The opener runs on the worker before the first statement.
  explicit DatabaseWorker(ConnectionSlot::Opener opener);
  // Runs the jobs already queued, closes the connection and joins the thread.
  ~DatabaseWorker();
  DatabaseWorker(const DatabaseWorker&) = delete;
  DatabaseWorker& operator=(const DatabaseWorker&) = delete;

  // Queues a raw job; it handles its own results and must not throw (a throw is dropped).
  // A waited-for job counts as foreground work from here until it has run, so background
  // work steps aside for it (foreground_work.h).
  void post(Job job, Urgency urgency = Urgency::waitedFor);

  // fn(Connection&) on the worker; its value or failure on the UI thread. Call on the UI
  // thread.
  template <class F, class T = std::invoke_result_t<F&, Connection&>>
  Task<T> run(F fn) {
    TaskSource<T> source;
    post([source, fn = std::move(fn)](ConnectionSlot& slot) mutable {
      completeOnMainLoop(source, [&]() -> T { return fn(slot.get()); });
    });
    return source.task();
  }

  // Like run, inside BEGIN … COMMIT (ROLLBACK on any exception).
  template <class F, class T = std::invoke_result_t<F&, Connection&>>
  Task<T> transaction(F fn, Urgency urgency = Urgency::waitedFor) {
    TaskSource<T> source;
    post(
        [source, fn = std::move(fn)](ConnectionSlot& slot) mutable {
          completeOnMainLoop(source, [&]() -> T {
            Connection& connection = slot.get();
            return inTransaction(connection, [&]() -> T { return fn(connection); });
          });
        },
        urgency);
    return source.task();
  }

  // After the jobs queued before it: closes the connection for good. Later jobs fail with
  // "Database is closed".
  Task<void> close();

  bool onWorkerThread() const { return std::this_thread::get_id() == thread_.get_id(); }

 private:
  void loop();

  ConnectionSlot slot_;
  std::mutex mutex_;
  std::condition_variable wake_;
  struct Queued {
    Job job;
    Urgency urgency = Urgency::waitedFor;
  };
  std::deque<Queued> queue_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace vidaroradi::data
