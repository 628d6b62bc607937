/*
 * Writes students through the class writer, so that each change runs in a write of the student's
 * class. A new student takes the class id handed in; a change to an existing student first reads
 * the student's class in a separate read (classOfStudent) and hands that pending class id with the
 * change to writeInClass. Inside the write the change checks again that the row is there, since it
 * may have gone between the read and the write. watchForClass is a live query over the students
 * table.
 */
#include "data/repositories/student_repository.h"

#include <utility>

#include "data/checkpoints/class_writer.h"
#include "data/repositories/class_size.h"
#include "data/repositories/class_write.h"
#include "data/repositories/row_checks.h"
#include "data/student_order.h"

namespace vidaroradi::data {

namespace {

// The student's class, read before the write opens its transaction.
Task<std::int64_t> classOfStudent(AppDatabase& database, std::int64_t id) {
  return database.read([id](ReadContext& context) {
    auto student = context.findById<Student>(id);
    // A missing student fails in this read, so there is no class to write under.
    if (!student) throw NoSuchElementError::row(tables::students, id);
    return student->classId;
  });
}

}  // namespace

StudentRepository::StudentRepository(AppDatabase& database, ClassWriter& writer, Clock clock)
    : database_(database), writer_(writer), clock_(std::move(clock)) {}

std::shared_ptr<LiveQuery<std::vector<Student>>> StudentRepository::watchForClass(
    std::int64_t classId) const {
  return watch(database_.shared_from_this(), {std::string(tables::students)},
               [classId](ReadContext& context) {
                 // German dictionary order, which the engine does not know; ties in
                 // the order of the ids.
                 auto students = context.select<Student>(
                     "WHERE \"class_id\" = ? ORDER BY \"id\"", classId);
                 sortByName(students);
                 return students;
               });
}

Task<std::int64_t> StudentRepository::create(std::int64_t classId, std::string avatarSeed,
                                             std::string firstName, std::string lastName,
                                             std::optional<std::string> picture) const {
  // Captures copies of the arguments, so the write does not refer to this call's parameters.
  return writer_.write<std::int64_t>(classId, [=](WriteContext& context) {
    // Room for one more student is checked inside the write, so it counts the class as it stands
    // in this transaction.
    requireRoomForStudents(context, classId, 1);
    return context.insert(StudentPatch{.classId = classId,
                                       .firstName = firstName,
                                       .lastName = lastName,
                                       .picture = picture,
                                       .avatarSeed = avatarSeed});
  });
}

Task<std::vector<std::int64_t>> StudentRepository::createAll(
    std::int64_t classId, std::vector<NewStudent> students) const {
  std::vector<StudentPatch> rows;
  rows.reserve(students.size());
  for (auto& student : students) {
    // Rows are built before the write, each with its own newAvatarSeed; the names are moved out of
    // students, which is not used afterwards.
    rows.push_back(StudentPatch{.classId = classId,
                                .firstName = std::move(student.firstName),
                                .lastName = std::move(student.lastName),
                                .picture = std::nullopt,
                                .avatarSeed = newAvatarSeed()});
  }
  return writer_.write<std::vector<std::int64_t>>(
      classId, [classId, rows = std::move(rows)](WriteContext& context) {
        // The room is checked once for the whole list before any insert, so a list that does not
        // fit is refused as a whole.
        requireRoomForStudents(context, classId, rows.size());
        std::vector<std::int64_t> ids;
        ids.reserve(rows.size());
        // Ids are collected in the order of the list, so the caller can match each id to its name.
        for (const auto& row : rows) ids.push_back(context.insert(row));
        return ids;
      });
}

Task<void> StudentRepository::update(std::int64_t id, std::string avatarSeed, std::string firstName,
                                     std::string lastName,
                                     std::optional<std::string> picture) const {
  return writeInClass<void>(classOfStudent(database_, id), writer_, [=](WriteContext& context) {
    // classId, active and deactivatedAt are not set in the patch, since class and active state
    // stay as stored.
    updateExisting(context, id,
                   StudentPatch{.firstName = firstName,
                                .lastName = lastName,
                                .picture = picture,
                                .avatarSeed = avatarSeed});
  });
}

Task<void> StudentRepository::setActive(std::int64_t id, bool active) const {
  // Only deactivating reads the clock, and it reads it once, before the write starts.
  std::optional<domain::DateTime> now;
  if (!active) now = clock_();
  return writeInClass<void>(classOfStudent(database_, id), writer_, [=](WriteContext& context) {
    const Student student = requireById<Student>(context, id);
    // Deactivating again keeps the first date: a later one would bring the student back
    // into the exams written in between.
    std::optional<domain::DateTime> deactivatedAt = now;
    // For example, a student deactivated on day 10 and deactivated again on day 20 keeps day 10;
    // an active student, or an inactive one without a stamp, gets now.
    if (!active && !student.active && student.deactivatedAt) deactivatedAt = student.deactivatedAt;
    updateExisting(context, id, StudentPatch{.active = active, .deactivatedAt = deactivatedAt});
  });
}

Task<void> StudentRepository::remove(std::int64_t id) const {
  // removeExisting turns a student already gone into NoSuchElementError instead of a silent
  // success.
  return writeInClass<void>(classOfStudent(database_, id), writer_,
                            [id](WriteContext& context) { removeExisting<Student>(context, id); });
}

}  // namespace vidaroradi::data
