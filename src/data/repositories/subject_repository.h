#pragma once

// Reads and writes the subjects of a class and the tracks (weighted grading areas) of each
// subject. Both keep an explicit order in their "position" columns; every change goes through
// the class writer with the class the subject belongs to. A change of a subject or track
// that does not exist (any more) fails with NoSuchElementError.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/async/task.h"
#include "data/database/database.h"
#include "data/database/live_query.h"
#include "data/repositories/repository_support.h"
#include "data/repositories/subject_with_tracks.h"

namespace vidaroradi::data {

class ClassWriter;

class SubjectRepository {
 public:
  SubjectRepository(AppDatabase& database, ClassWriter& writer);

  // The class's subjects by position (then id), each with its tracks by position (then id).
  // Follows both tables.
  std::shared_ptr<LiveQuery<std::vector<SubjectWithTracks>>> watchForClass(
      std::int64_t classId) const;

  // New subjects and tracks go after the last one (highest position + 1, or 0).
  Task<std::int64_t> createSubject(std::int64_t classId, std::string name) const;
  Task<void> renameSubject(std::int64_t subjectId, std::string name) const;
  // step −1 moves up, +1 down; the siblings are then renumbered 0 … n−1.
  Task<void> moveSubject(std::int64_t subjectId, int step) const;
  Task<void> deleteSubject(std::int64_t subjectId) const;

  Task<std::int64_t> createTrack(std::int64_t subjectId, std::string name, double weight) const;
  // Sets name and weight; the position stays.
  Task<void> updateTrack(std::int64_t trackId, std::string name, double weight) const;
  Task<void> moveTrack(std::int64_t trackId, int step) const;
  Task<void> deleteTrack(std::int64_t trackId) const;

 private:
  AppDatabase& database_;
  ClassWriter& writer_;
};

}  // namespace vidaroradi::data
