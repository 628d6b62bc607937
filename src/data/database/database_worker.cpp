#include "data/database/database_worker.h"

#include <chrono>
#include <stdexcept>
#include <utility>

namespace vidaroradi::data {

namespace {

// How long the worker waits with nothing to do before it runs a pending page check: the
// reads of a screen being built come in bursts a few milliseconds apart, and the check
// should follow them rather than hold them up.
constexpr std::chrono::milliseconds kIdleBeforePageCheck{100};

}  // namespace

Connection& ConnectionSlot::get() {
  if (pageCheckFailure_) std::rethrow_exception(pageCheckFailure_);
  if (closed_) throw std::runtime_error("Database is closed");
  if (!connection_.isOpen()) {
    OpenedConnection opened = opener_();
    connection_ = std::move(opened.connection);
    pendingPageCheck_ = std::move(opened.pendingPageCheck);
  }
  if (pendingPageCheck_ && access_ == JobAccess::mayWrite) {
    runPendingPageCheck();
    if (pageCheckFailure_) std::rethrow_exception(pageCheckFailure_);
  }
  return connection_;
}

void ConnectionSlot::runPendingPageCheck() {
  if (!hasPendingPageCheck()) return;
  auto check = std::exchange(pendingPageCheck_, {});
  try {
    check(connection_);
  } catch (...) {
    // Nothing may use these data any more: every later job fails with the finding.
    pageCheckFailure_ = std::current_exception();
    connection_.close();
  }
}

void ConnectionSlot::close() {
  pendingPageCheck_ = {};
  connection_.close();
  closed_ = true;
}

DatabaseWorker::DatabaseWorker(ConnectionSlot::Opener opener)
    : slot_(std::move(opener)), thread_([this] { loop(); }) {}

DatabaseWorker::~DatabaseWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void DatabaseWorker::post(Job job, Urgency urgency, JobAccess access) {
  if (urgency == Urgency::waitedFor) beginForegroundWork();
  {
    std::lock_guard lock(mutex_);
    queue_.push_back({std::move(job), urgency, access});
  }
  wake_.notify_one();
}

Task<void> DatabaseWorker::close() {
  TaskSource<void> source;
  post([source](ConnectionSlot& slot) { completeOnMainLoop(source, [&] { slot.close(); }); },
       Urgency::waitedFor, JobAccess::reads);
  return source.task();
}

void DatabaseWorker::loop() {
  for (;;) {
    Queued next;
    {
      std::unique_lock lock(mutex_);
      const auto hasWork = [this] { return stopping_ || !queue_.empty(); };
      if (slot_.hasPendingPageCheck() && !wake_.wait_for(lock, kIdleBeforePageCheck, hasWork)) {
        lock.unlock();
        slot_.runPendingPageCheck();
        continue;
      }
      wake_.wait(lock, hasWork);
      if (queue_.empty()) break;  // stopping, and nothing left to do
      next = std::move(queue_.front());
      queue_.pop_front();
    }
    slot_.setAccess(next.access);
    try {
      next.job(slot_);
    } catch (...) {
      // Jobs report their own failures; nothing may take the worker down.
    }
    if (next.urgency == Urgency::waitedFor) endForegroundWork();
  }
  slot_.close();
}

}  // namespace vidaroradi::data
