#pragma once

// Keeps every class within the largest class the program makes (domain::ClassLimits), so that
// each class can be restored from its checkpoints: a checkpoint of a larger one is refused.

#include <cstddef>
#include <cstdint>

#include "data/database/database.h"

namespace vidaroradi::data {

// Throw std::invalid_argument ("A class holds at most 500 students") when the change would
// go beyond the limit. Inside the change's transaction.
void requireRoomForStudents(const ReadContext& context, std::int64_t classId, std::size_t adding);
void requireRoomForSubject(const ReadContext& context, std::int64_t classId);
void requireRoomForTrack(const ReadContext& context, std::int64_t subjectId);
void requireRoomForExam(const ReadContext& context, std::int64_t trackId);

}  // namespace vidaroradi::data
