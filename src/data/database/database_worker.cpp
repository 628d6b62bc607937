#include "data/database/database_worker.h"

#include <stdexcept>

namespace vidaroradi::data {

Connection& ConnectionSlot::get() {
  if (closed_) throw std::runtime_error("Database is closed");
  if (!connection_.isOpen()) connection_ = opener_();
  return connection_;
}

void ConnectionSlot::close() {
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

void DatabaseWorker::post(Job job, Urgency urgency) {
  if (urgency == Urgency::waitedFor) beginForegroundWork();
  {
    std::lock_guard lock(mutex_);
    queue_.push_back({std::move(job), urgency});
  }
  wake_.notify_one();
}

Task<void> DatabaseWorker::close() {
  TaskSource<void> source;
  post([source](ConnectionSlot& slot) { completeOnMainLoop(source, [&] { slot.close(); }); });
  return source.task();
}

void DatabaseWorker::loop() {
  for (;;) {
    Queued next;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) break;  // stopping, and nothing left to do
      next = std::move(queue_.front());
      queue_.pop_front();
    }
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
