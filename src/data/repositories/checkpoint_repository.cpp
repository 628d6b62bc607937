/*
 * Passes the checkpoint screens' calls through to the checkpoint service, with two steps of its
 * own. Manual labels are trimmed before the checkpoint is created, and a restore is handed to the
 * class writer's markCoveredWhenDone.
 */
#include "data/repositories/checkpoint_repository.h"

#include <optional>

#include "domain/unicode.h"

namespace vidaroradi::data {

CheckpointRepository::CheckpointRepository(CheckpointService& service, ClassWriter& writer)
    : service_(service), writer_(writer) {}

std::shared_ptr<LiveQuery<CheckpointList>> CheckpointRepository::watchForClass(
    std::int64_t classId) {
  return service_.watchForClass(classId);
}

std::shared_ptr<LiveQuery<CheckpointList>> CheckpointRepository::watchDeletedClasses() {
  return service_.watchDeletedClasses();
}

Task<void> CheckpointRepository::remove(std::int64_t checkpointId) {
  return service_.remove(checkpointId);
}

Task<std::int64_t> CheckpointRepository::createManual(std::int64_t classId, std::string label) {
  std::string_view trimmed = domain::trimWhiteSpace(label);
  std::optional<std::string> stored;
  // A label that is empty or all white space is passed as none rather than as an empty string.
  if (!trimmed.empty()) stored = std::string(trimmed);
  return service_.create(classId, domain::CheckpointKind::manual, std::move(stored));
}

Task<std::int64_t> CheckpointRepository::restore(std::int64_t checkpointId) {
  return writer_.markCoveredWhenDone(service_.restore(checkpointId));
}

}  // namespace vidaroradi::data
