#include "data/checkpoints/class_writer.h"

namespace vidaroradi::data {

ClassWriter::ClassWriter(AppDatabase& database, CheckpointService& checkpoints)
    : database_(database), checkpoints_(checkpoints) {}

void ClassWriter::coverInTransaction(WriteContext& context, IdSet& covered, Attempt& attempt,
                                     std::int64_t classId,
                                     const CheckpointService::Clock& clock) {
  attempt.added = covered.insert(classId).second;
  if (!attempt.added) return;
  attempt.checkpointId = CheckpointService::create(
      context, classId, domain::CheckpointKind::sessionStart, std::nullopt, clock());
}

void ClassWriter::confirmAfter(std::shared_ptr<Attempt> attempt, std::int64_t classId) {
  database_.worker().post([covered = workerCovered_, attempt = std::move(attempt),
                           classId](ConnectionSlot& slot) {
    if (!attempt->added) return;  // nothing added, or already undone after a failure
    bool committed = false;
    try {
      Statement statement = slot.get().query(
          "SELECT 1 FROM \"checkpoints\" WHERE \"id\" = ? AND \"class_id\" = ?",
          *attempt->checkpointId, classId);
      committed = statement.step();
    } catch (...) {
      // An unreadable database: treat the write as not committed, so the next write takes
      // its checkpoint again.
    }
    if (!committed) covered->erase(classId);
  });
}

void ClassWriter::cover(const std::shared_ptr<IdSet>& uiCovered,
                        const std::shared_ptr<IdSet>& workerCovered, AppDatabase& database,
                        std::int64_t classId) {
  uiCovered->insert(classId);
  // Jobs run in the order they were queued, so every write queued after this sees it.
  database.worker().post(
      [covered = workerCovered, classId](ConnectionSlot&) { covered->insert(classId); });
}

void ClassWriter::markCovered(std::int64_t classId) {
  cover(uiCovered_, workerCovered_, database_, classId);
}

Task<std::int64_t> ClassWriter::markCoveredWhenDone(Task<std::int64_t> classId) {
  std::weak_ptr<IdSet> uiCovered = uiCovered_;
  std::shared_ptr<IdSet> workerCovered = workerCovered_;
  std::weak_ptr<AppDatabase> database = database_.weak_from_this();
  const std::int64_t id = co_await classId;
  auto ui = uiCovered.lock();
  auto db = database.lock();
  if (ui && db) cover(ui, workerCovered, *db, id);
  co_return id;
}

}  // namespace vidaroradi::data
