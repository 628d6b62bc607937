#pragma once

// The gate through which every ordinary change of an existing class passes: before the
// first change of a class in this run, the class's current state is stored as a
// sessionStart checkpoint in the same transaction as the change.
//
//   co_await classWriter.write(classId, [=](WriteContext& context) {
//     context.updateById(studentId, StudentPatch{.firstName = name});
//   });
//
// The action runs synchronously on the database worker inside the one transaction; it
// reads and writes through the context and must not start other database jobs.
//
// Which classes are covered is decided on the worker, where the jobs run one after
// another: a write queued while an earlier write of the same class is still running then
// sees the class as covered exactly when that earlier write committed. The UI thread keeps
// a copy of the committed state for isCovered().

#include <concepts>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <set>
#include <type_traits>
#include <utility>

#include "data/async/task.h"
#include "data/checkpoints/checkpoint_service.h"
#include "data/database/database.h"

namespace vidaroradi::data {

class ClassWriter {
 public:
  ClassWriter(AppDatabase& database, CheckpointService& checkpoints);

  // Runs the action in one transaction, preceded by a sessionStart checkpoint when the class
  // is not covered yet. When anything fails (checkpoint, action or commit) everything is
  // rolled back, the class stays uncovered and the error is passed on.
  template <class T>
  Task<T> write(std::int64_t classId, std::function<T(WriteContext&)> action);

  // The same for any callable; T is what it returns.
  template <class F, class T = std::invoke_result_t<F&, WriteContext&>>
    requires(!std::same_as<std::remove_cvref_t<F>, std::function<T(WriteContext&)>>)
  Task<T> write(std::int64_t classId, F action) {
    return write<T>(classId, std::function<T(WriteContext&)>(std::move(action)));
  }

  // The class needs no sessionStart checkpoint in this run (created, copied or restored in
  // it). Affects every write started after this call.
  void markCovered(std::int64_t classId);

  // markCovered with the id that the task yields, once it has succeeded (for creating,
  // copying and restoring a class). Does nothing when the writer is gone by then.
  Task<std::int64_t> markCoveredWhenDone(Task<std::int64_t> classId);

  // Whether the class is covered as far as the writes that have finished are concerned.
  bool isCovered(std::int64_t classId) const { return uiCovered_->contains(classId); }

 private:
  // What one write did to the covered set on the worker, for the check after it.
  struct Attempt {
    bool added = false;
    std::optional<std::int64_t> checkpointId;
  };
  using IdSet = std::set<std::int64_t>;

  // On the worker, inside the transaction: covers the class and takes the checkpoint when
  // it was not covered.
  static void coverInTransaction(WriteContext& context, IdSet& covered, Attempt& attempt,
                                 std::int64_t classId, const CheckpointService::Clock& clock);
  // Queued right behind the write: no other job ran in between, so the checkpoint row exists
  // exactly when the write committed. A rolled-back write uncovers the class again.
  void confirmAfter(std::shared_ptr<Attempt> attempt, std::int64_t classId);

  static void cover(const std::shared_ptr<IdSet>& uiCovered,
                    const std::shared_ptr<IdSet>& workerCovered, AppDatabase& database,
                    std::int64_t classId);

  template <class T>
  static Task<T> recordCommit(Task<T> write, std::shared_ptr<IdSet> uiCovered,
                              std::int64_t classId);

  AppDatabase& database_;
  CheckpointService& checkpoints_;
  std::shared_ptr<IdSet> workerCovered_ = std::make_shared<IdSet>();  // worker thread only
  std::shared_ptr<IdSet> uiCovered_ = std::make_shared<IdSet>();      // UI thread only
};

template <class T>
Task<T> ClassWriter::write(std::int64_t classId, std::function<T(WriteContext&)> action) {
  auto attempt = std::make_shared<Attempt>();
  Task<T> job = database_.write(
      [covered = workerCovered_, attempt, classId, clock = checkpoints_.clock(),
       action = std::move(action)](WriteContext& context) -> T {
        try {
          coverInTransaction(context, *covered, *attempt, classId, clock);
          return action(context);
        } catch (...) {
          if (attempt->added) covered->erase(classId);
          attempt->added = false;
          throw;
        }
      });
  confirmAfter(attempt, classId);
  return recordCommit<T>(std::move(job), uiCovered_, classId);
}

template <class T>
Task<T> ClassWriter::recordCommit(Task<T> write, std::shared_ptr<IdSet> uiCovered,
                                  std::int64_t classId) {
  if constexpr (std::is_void_v<T>) {
    co_await write;
    uiCovered->insert(classId);
  } else {
    T value = co_await write;
    uiCovered->insert(classId);
    co_return value;
  }
}

}  // namespace vidaroradi::data
