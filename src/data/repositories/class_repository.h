#pragma once

// The only writer of "school_classes": the live list of classes, a live single class, and
// the four class-level changes, each guarded by the checkpoint that fits it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/async/task.h"
#include "data/checkpoints/checkpoint_service.h"
#include "data/checkpoints/class_writer.h"
#include "data/database/database.h"
#include "data/database/live_query.h"
#include "domain/date_time.h"

namespace vidaroradi::data {

class ClassRepository {
 public:
  ClassRepository(AppDatabase& database, ClassWriter& writer, CheckpointService& checkpoints);

  // 1 February of startYear + 1, 00:00 local time.
  static domain::DateTime defaultSecondHalfStart(int startYear);

  // All classes, newest school year first, then by name in German dictionary order.
  std::shared_ptr<LiveQuery<std::vector<SchoolClass>>> watchAll();
  // The class, or none while it does not exist.
  std::shared_ptr<LiveQuery<std::optional<SchoolClass>>> watch(std::int64_t classId);

  // A new class with the default second half-year start; it takes no checkpoint and needs
  // none before its first change in this run. The name is stored as given.
  Task<std::int64_t> create(std::string name, int startYear);

  // Name, second half-year start and school year of an existing class, through the class
  // writer. A class that does not exist (any more) fails with NoSuchElementError.
  Task<void> update(std::int64_t classId, std::string name, domain::DateTime secondHalfStart,
                    int startYear);

  // A beforeDelete checkpoint, then the class with everything below it, in one transaction.
  // Its checkpoints stay.
  Task<void> remove(std::int64_t classId);

  // Copies the class into a new school year in one transaction: its active students (names,
  // picture, avatar seed), its subjects and their tracks with their positions; no exams,
  // grades or term grades. Returns the new class's id. A source class that does not exist
  // fails with NoSuchElementError; nothing is created then.
  Task<std::int64_t> duplicate(std::int64_t sourceId, std::string name, int startYear);

 private:
  AppDatabase& database_;
  ClassWriter& writer_;
  CheckpointService& checkpoints_;
};

}  // namespace vidaroradi::data
