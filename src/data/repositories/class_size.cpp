/*
 * Enforces size limits from domain::ClassLimits. Each check runs a single count(*) query inside
 * the caller's transaction and throws std::invalid_argument when the stored count plus what is
 * about to be added would pass the limit. Students and subjects are counted per class, tracks per
 * subject, and exams per class, reached from a track through its subject. Callers run the check
 * before their insert, so a refused change has written nothing.
 */
#include "data/repositories/class_size.h"

#include <stdexcept>
#include <string>

#include "domain/class_limits.h"

namespace vidaroradi::data {

namespace {

using Limits = domain::ClassLimits;

// count(*) always yields exactly one row, so a single step leaves the count in column 0.
std::size_t count(const ReadContext& context, const char* sql, std::int64_t id) {
  auto statement = context.connection().prepare(sql);
  statement.bindAll(id);
  statement.step();
  return static_cast<std::size_t>(statement.getInt64(0));
}

void require(std::size_t after, std::size_t limit, const char* holder, const char* what) {
  // Only a total strictly above the limit fails. With a limit L, L−1 stored plus 1 added passes,
  // and L stored plus 1 throws.
  if (after > limit) {
    throw std::invalid_argument(std::string("A ") + holder + " holds at most " +
                                std::to_string(limit) + " " + what);
  }
}

}  // namespace

void requireRoomForStudents(const ReadContext& context, std::int64_t classId, std::size_t adding) {
  // adding lets a batch of students be checked with one query instead of one per student.
  require(count(context, "SELECT count(*) FROM \"students\" WHERE \"class_id\" = ?", classId) + adding,
          Limits::students, "class", "students");
}

void requireRoomForSubject(const ReadContext& context, std::int64_t classId) {
  require(count(context, "SELECT count(*) FROM \"subjects\" WHERE \"class_id\" = ?", classId) + 1,
          Limits::subjects, "class", "subjects");
}

void requireRoomForTrack(const ReadContext& context, std::int64_t subjectId) {
  require(count(context, "SELECT count(*) FROM \"tracks\" WHERE \"subject_id\" = ?", subjectId) + 1,
          Limits::tracksPerSubject, "subject", "tracks");
}

void requireRoomForExam(const ReadContext& context, std::int64_t trackId) {
  // The subquery finds the class of the given track, and the outer query counts the exams of every
  // track of every subject in that class. For an unknown trackId the subquery is NULL, nothing
  // equals NULL, and the count is 0.
  require(count(context,
                "SELECT count(*) FROM \"exams\" e JOIN \"tracks\" t ON t.\"id\" = e.\"track_id\" "
                "JOIN \"subjects\" s ON s.\"id\" = t.\"subject_id\" WHERE s.\"class_id\" = "
                "(SELECT s2.\"class_id\" FROM \"tracks\" t2 JOIN \"subjects\" s2 ON s2.\"id\" = "
                "t2.\"subject_id\" WHERE t2.\"id\" = ?)",
                trackId) +
              1,
          Limits::exams, "class", "exams");
}

}  // namespace vidaroradi::data
