/*
 * Stores, lists, prunes, deletes and restores checkpoints, snapshots of one class kept in the
 * "checkpoints" table. Every write runs inside a database write task: create captures a
 * ClassSnapshot and inserts it, and restore decodes a stored snapshot, validates it and inserts it
 * again. Both listing queries build on summaries and readInfo and are re-run by LiveQuery when
 * their tables change. The injected clock supplies every creation time and is called on the
 * worker.
 */
#include "data/checkpoints/checkpoint_service.h"

#include <glib.h>

#include <set>
#include <stdexcept>
#include <utility>

#include "data/checkpoints/class_snapshot.h"
#include "data/checkpoints/snapshot_check.h"

namespace vidaroradi::data {

namespace {

using domain::CheckpointKind;

// The column order here fixes the indices readInfo reads, 0 to 6; the payload is left out.
constexpr std::string_view kSummaryColumns =
    "SELECT \"id\", \"class_id\", \"class_name\", \"start_year\", \"created_at\", \"kind\", "
    "\"label\" FROM \"checkpoints\" ";
// id breaks ties between checkpoints made in the same second, so the order stays stable.
constexpr std::string_view kNewestFirst = " ORDER BY \"created_at\" DESC, \"id\" DESC";

CheckpointInfo readInfo(const Statement& row) {
  std::string kindName = row.getText(5);
  auto kind = domain::enumFromName<CheckpointKind>(kindName);
  // A kind name the enum does not know, for instance from an imported backup, fails the whole
  // query instead of being skipped.
  if (!kind) {
    throw std::runtime_error("Invalid value in \"checkpoints\".\"kind\": unknown CheckpointKind "
                             "name '" + kindName + "'");
  }
  return {.id = row.getInt64(0),
          .classId = row.getInt64(1),
          .className = row.getText(2),
          .startYear = static_cast<int>(row.getInt64(3)),
          .createdAt = domain::DateTime::fromSeconds(row.getInt64(4)),
          .kind = *kind,
          .label = row.getOptionalText(6)};
}

// The condition is pasted between the columns and the ordering, and `args` bind its placeholders
// in order.
template <class... Args>
CheckpointList summaries(const ReadContext& context, std::string_view condition,
                         Args&&... args) {
  Statement statement = context.connection().query(
      std::string(kSummaryColumns) + std::string(condition) + std::string(kNewestFirst),
      std::forward<Args>(args)...);
  CheckpointList list;
  while (statement.step()) list.push_back(readInfo(statement));
  return list;
}

// Keeps the last `kept` automatic checkpoints of the class in the order they were stored
// (ids only grow), and always the one just written.
void prune(WriteContext& context, std::int64_t classId, std::int64_t justWritten) {
  // Bound twice, once in the outer DELETE and once in the subquery, so 10 values are bound in
  // order: classId, three kinds, justWritten, classId, three kinds, kept. Example: with 31
  // automatic checkpoints, the subquery keeps the 30 highest ids and the lowest is deleted; manual
  // ones never match.
  constexpr std::string_view automatic = "\"kind\" IN (?, ?, ?)";
  const std::string sessionStart(domain::enumName(CheckpointKind::sessionStart));
  const std::string beforeRestore(domain::enumName(CheckpointKind::beforeRestore));
  const std::string beforeDelete(domain::enumName(CheckpointKind::beforeDelete));
  context.execute(
      tables::checkpoints, ChangeKind::remove,
      "DELETE FROM \"checkpoints\" WHERE \"class_id\" = ? AND " + std::string(automatic) +
          " AND \"id\" <> ? AND \"id\" NOT IN (SELECT \"id\" FROM \"checkpoints\" WHERE"
          " \"class_id\" = ? AND " + std::string(automatic) + " ORDER BY \"id\" DESC LIMIT ?)",
      classId, sessionStart, beforeRestore, beforeDelete, justWritten, classId, sessionStart,
      beforeRestore, beforeDelete, CheckpointService::kept);
}

}  // namespace

// g_get_real_time gives wall-clock microseconds since the epoch.
domain::DateTime CheckpointService::systemNow() { return {g_get_real_time()}; }

CheckpointService::CheckpointService(AppDatabase& database, Clock clock)
    : database_(database), clock_(std::move(clock)) {}

std::int64_t CheckpointService::create(WriteContext& context, std::int64_t classId,
                                       CheckpointKind kind, std::optional<std::string> label,
                                       domain::DateTime now) {
  const ClassSnapshot snapshot = ClassSnapshot::capture(context, classId);
  CheckpointPatch row;
  row.classId = classId;
  row.className = snapshot.schoolClass.name;
  row.startYear = snapshot.schoolClass.startYear;
  row.createdAt = now;
  row.kind = kind;
  row.label = std::move(label);
  row.payload = snapshot.encodePayload();
  const std::int64_t id = context.insert(row);
  // Manual checkpoints are not pruned and never count against `kept`.
  if (kind != CheckpointKind::manual) prune(context, classId, id);
  return id;
}

Task<std::int64_t> CheckpointService::create(std::int64_t classId, CheckpointKind kind,
                                             std::optional<std::string> label) {
  // The clock is copied so the task does not depend on this service's member; it is called when
  // the task runs, not when it is queued.
  return database_.write([classId, kind, label = std::move(label),
                          clock = clock_](WriteContext& context) {
    // The lambda is not mutable, so `label` is copied into the call.
    return create(context, classId, kind, label, clock());
  });
}

std::shared_ptr<LiveQuery<CheckpointList>> CheckpointService::watchForClass(
    std::int64_t classId) {
  return watch(database_.shared_from_this(), {tables::checkpoints},
               [classId](ReadContext& context) {
                 // Re-run whenever the checkpoints table changes.
                 return summaries(context, "WHERE \"class_id\" = ?", classId);
               });
}

std::shared_ptr<LiveQuery<CheckpointList>> CheckpointService::watchDeletedClasses() {
  // school_classes is watched too, because deleting a class turns its checkpoints into
  // deleted-class ones without touching the checkpoints table.
  return watch(
      database_.shared_from_this(),
      {tables::checkpoints, tables::schoolClasses},
      [](ReadContext& context) {
        CheckpointList newest;
        std::set<std::int64_t> seen;
        for (CheckpointInfo& info : summaries(
                 context,
                 "WHERE \"class_id\" NOT IN (SELECT \"id\" FROM \"school_classes\")")) {
          // Rows come newest first, so the first row seen for a class is its newest; later ones
          // are dropped.
          if (seen.insert(info.classId).second) newest.push_back(std::move(info));
        }
        return newest;
      });
}

Task<void> CheckpointService::remove(std::int64_t checkpointId) {
  return database_.write([checkpointId](WriteContext& context) {
    context.removeById<Checkpoint>(checkpointId);
  });
}

Task<std::int64_t> CheckpointService::restore(std::int64_t checkpointId) {
  return database_.write([checkpointId, clock = clock_](WriteContext& context) {
    auto checkpoint = context.findById<Checkpoint>(checkpointId);
    if (!checkpoint) {
      throw std::out_of_range("No checkpoints row with id " + std::to_string(checkpointId));
    }
    // The snapshot is decoded and checked before anything is written, so a bad payload aborts the
    // transaction untouched.
    const ClassSnapshot snapshot = ClassSnapshot::decode(checkpoint->payload);
    // A checkpoint from a backup may hold anything: a class larger than the program makes,
    // values it never writes, rows of other classes, or another class than it is listed for.
    checkSnapshot(snapshot);
    const std::int64_t classId = snapshot.schoolClass.id;
    if (classId != checkpoint->classId) {
      throw std::invalid_argument("Invalid checkpoint: it holds another class");
    }
    // The current class is saved and deleted first, so inserting the snapshot with its old ids
    // cannot clash with existing rows.
    if (context.findById<SchoolClass>(classId)) {
      create(context, classId, CheckpointKind::beforeRestore, std::nullopt, clock());
      context.removeById<SchoolClass>(classId);
    }
    snapshot.insertInto(context);
    return classId;
  });
}

}  // namespace vidaroradi::data
