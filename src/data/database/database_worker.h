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

// A connection as the opener hands it over: checked whole, or with its page check still to
// run (database_file.h, PageCheck::beforeFirstWrite).
struct OpenedConnection {
  Connection connection;
  std::function<void(Connection&)> pendingPageCheck;
};

// What a job does with the data: only reading may come before a pending page check.
enum class JobAccess { reads, mayWrite };

// The worker's connection, opened lazily by the opener before the first job that needs it.
// Touched only on the worker thread.
class ConnectionSlot {
 public:
  using Opener = std::function<OpenedConnection()>;
  explicit ConnectionSlot(Opener opener) : opener_(std::move(opener)) {}

  // The open connection; opens it first when needed, and for a job that may write runs the
  // pending page check first. Throws "Database is closed" after close(), the opener's
  // failure when opening fails (the next job tries again), and the page check's failure
  // from then on.
  Connection& get();
  bool isOpen() const { return connection_.isOpen(); }
  // Closes the connection; the next get() opens it again with the current opener.
  void disconnect() { connection_.close(); }
  // Closes for good: every later job fails.
  void close();
  bool isClosed() const { return closed_; }
  // Replaces the opener (a new key, a new file); takes effect at the next opening.
  void setOpener(Opener opener) { opener_ = std::move(opener); }

  // Set by the worker for the job it runs next.
  void setAccess(JobAccess access) { access_ = access; }
  bool hasPendingPageCheck() const { return pendingPageCheck_ && connection_.isOpen(); }
  // Runs the pending page check now; a failure is kept (see get()) and not thrown.
  void runPendingPageCheck();

 private:
  Opener opener_;
  Connection connection_;
  std::function<void(Connection&)> pendingPageCheck_;
  std::exception_ptr pageCheckFailure_;
  JobAccess access_ = JobAccess::mayWrite;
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
  // work steps aside for it (foreground_work.h). Only a job that reads and nothing else may
  // say so: it can run before a pending page check.
  void post(Job job, Urgency urgency = Urgency::waitedFor,
            JobAccess access = JobAccess::mayWrite);

  // fn(Connection&) on the worker; its value or failure on the UI thread. Call on the UI
  // thread.
  template <class F, class T = std::invoke_result_t<F&, Connection&>>
  Task<T> run(F fn, JobAccess access = JobAccess::mayWrite) {
    TaskSource<T> source;
    post(
        [source, fn = std::move(fn)](ConnectionSlot& slot) mutable {
          completeOnMainLoop(source, [&]() -> T { return fn(slot.get()); });
        },
        Urgency::waitedFor, access);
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
    JobAccess access = JobAccess::mayWrite;
  };
  std::deque<Queued> queue_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace vidaroradi::data
