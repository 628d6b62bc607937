#pragma once

// What the checkpoint screens call: the service's lists and operations, plus the trimming of
// manual labels and the class writer's covered set after a restore.

#include <cstdint>
#include <memory>
#include <string>

#include "data/async/task.h"
#include "data/checkpoints/checkpoint_service.h"
#include "data/checkpoints/class_writer.h"

namespace vidaroradi::data {

class CheckpointRepository {
 public:
  CheckpointRepository(CheckpointService& service, ClassWriter& writer);

  std::shared_ptr<LiveQuery<CheckpointList>> watchForClass(std::int64_t classId);
  std::shared_ptr<LiveQuery<CheckpointList>> watchDeletedClasses();
  Task<void> remove(std::int64_t checkpointId);

  // A manual checkpoint; the label without white space at both ends, none when nothing is
  // left. Touches no covered set.
  Task<std::int64_t> createManual(std::int64_t classId, std::string label);

  // Restores the checkpoint; once that has committed the class needs no sessionStart
  // checkpoint in this run. Returns the class id.
  Task<std::int64_t> restore(std::int64_t checkpointId);

 private:
  CheckpointService& service_;
  ClassWriter& writer_;
};

}  // namespace vidaroradi::data
