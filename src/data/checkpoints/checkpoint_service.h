#pragma once

// Checkpoints: stored snapshots of one class, from which the class can be put back. The
// service does the database work; CheckpointRepository is what the screens call.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/async/task.h"
#include "data/database/database.h"
#include "data/database/live_query.h"
#include "domain/date_time.h"
#include "domain/enums.h"

namespace vidaroradi::data {

// A checkpoint as the lists show it: everything but the payload.
struct CheckpointInfo {
  std::int64_t id = 0;
  std::int64_t classId = 0;
  std::string className;
  int startYear = 0;
  domain::DateTime createdAt;
  domain::CheckpointKind kind = domain::CheckpointKind::manual;
  std::optional<std::string> label;

  bool operator==(const CheckpointInfo&) const = default;
};

using CheckpointList = std::vector<CheckpointInfo>;

class CheckpointService {
 public:
  // The current time. Called on the database worker, so it must be safe to call from any
  // thread.
  using Clock = std::function<domain::DateTime()>;
  static domain::DateTime systemNow();

  // At most this many automatic checkpoints (every kind but manual) stay per class: the
  // last ones stored, by id. Not by their time: a clock set back, or checkpoints from a
  // machine whose clock ran ahead, would otherwise make every new checkpoint the "oldest"
  // and prune it right away.
  static constexpr int kept = 30;

  explicit CheckpointService(AppDatabase& database, Clock clock = systemNow);

  // Captures the class, stores it as a checkpoint, prunes the class's automatic checkpoints
  // (unless the kind is manual) and returns the new id. In a transaction of its own.
  Task<std::int64_t> create(std::int64_t classId, domain::CheckpointKind kind,
                            std::optional<std::string> label = std::nullopt);

  // The same inside the caller's transaction, on the worker, with `now` as creation time.
  // Throws std::out_of_range when the class does not exist.
  static std::int64_t create(WriteContext& context, std::int64_t classId,
                             domain::CheckpointKind kind, std::optional<std::string> label,
                             domain::DateTime now);

  // The checkpoints of a class, newest first (created_at, then id, descending).
  std::shared_ptr<LiveQuery<CheckpointList>> watchForClass(std::int64_t classId);
  // One checkpoint per class that no longer exists, its newest, newest first.
  std::shared_ptr<LiveQuery<CheckpointList>> watchDeletedClasses();

  // Deletes the checkpoint; a missing one deletes nothing and succeeds.
  Task<void> remove(std::int64_t checkpointId);

  // Puts the checkpoint's class back, with its old ids, in one transaction: an existing class
  // is stored as a beforeRestore checkpoint and deleted first. Returns the class id.
  Task<std::int64_t> restore(std::int64_t checkpointId);

  const Clock& clock() const { return clock_; }

 private:
  AppDatabase& database_;
  Clock clock_;
};

}  // namespace vidaroradi::data
