#pragma once

// Reads and writes the students of a class. Every change goes through the class writer, so
// the first change of a class in a run is preceded by a checkpoint of that class. A change of
// a student that does not exist (any more) fails with NoSuchElementError.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/async/task.h"
#include "data/database/database.h"
#include "data/database/live_query.h"
#include "data/repositories/repository_support.h"

namespace vidaroradi::data {

class ClassWriter;

class StudentRepository {
 public:
  StudentRepository(AppDatabase& database, ClassWriter& writer, Clock clock);

  // All students of the class, active and deactivated, by last name and then first name in
  // German dictionary order (data/text_order.h).
  std::shared_ptr<LiveQuery<std::vector<Student>>> watchForClass(std::int64_t classId) const;

  // The new student is active and has no deactivation date.
  Task<std::int64_t> create(std::int64_t classId, std::string avatarSeed, std::string firstName,
                            std::string lastName, std::optional<std::string> picture) const;
  // An imported list: all students in one write of the class (one checkpoint before the first
  // change of the class in a run, as for any change), each active, without a picture and
  // with its own fresh avatar seed. The new ids, in the order of the names.
  struct NewStudent {
    std::string firstName;
    std::string lastName;
  };
  Task<std::vector<std::int64_t>> createAll(std::int64_t classId,
                                            std::vector<NewStudent> students) const;
  // Sets names, picture and avatar seed; the class and the active state stay.
  Task<void> update(std::int64_t id, std::string avatarSeed, std::string firstName,
                    std::string lastName, std::optional<std::string> picture) const;
  // Deactivating stamps the current time (a student deactivated already keeps the first
  // date); reactivating clears the stamp.
  Task<void> setActive(std::int64_t id, bool active) const;
  // Deletes the student with his grade entries and term grades.
  Task<void> remove(std::int64_t id) const;

 private:
  AppDatabase& database_;
  ClassWriter& writer_;
  Clock clock_;
};

}  // namespace vidaroradi::data
