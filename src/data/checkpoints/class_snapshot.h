#pragma once

// The complete state of one class as plain rows: the payload of a checkpoint and the source
// of the live gradebook.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/async/task.h"
#include "data/database/database.h"
#include "data/database/tables.h"

namespace vidaroradi::data {

// A payload written by a newer program ("Unknown checkpoint format 4").
class UnsupportedCheckpointFormat : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ClassSnapshot {
  // The format that encode() writes. Format 4 adds the lesson record; format 3 has the rows
  // of format 2 and is stored compressed (encodePayload); format 1 lacks the students'
  // avatar seeds.
  static constexpr int currentFormat = 4;

  SchoolClass schoolClass;
  std::vector<Student> students;  // active and deactivated
  std::vector<Subject> subjects;
  std::vector<Track> tracks;
  std::vector<Exam> exams;
  std::vector<GradeEntry> gradeEntries;
  std::vector<TermGrade> termGrades;
  std::vector<Lesson> lessons;
  std::vector<LessonEntry> lessonEntries;

  // Reads the class and every row below it with nine reads (IN lists of ids), in database
  // order. Throws std::out_of_range when the class does not exist. On the worker; callers
  // that need a consistent picture call it inside their transaction.
  static ClassSnapshot capture(const ReadContext& context, std::int64_t classId);
  // The same without the lesson record, for readers of the grades alone (the gradebook).
  static ClassSnapshot captureGrades(const ReadContext& context, std::int64_t classId);
  // The same as one read job of the database.
  static Task<ClassSnapshot> capture(AppDatabase& database, std::int64_t classId);

  // Compact JSON: {"format":4,"class":{…},"students":[…],…,"termGrades":[…],"lessons":[…],
  // "lessonEntries":[…]}.
  std::string encode() const;
  // What a checkpoint stores: encode() compressed (payload_compression.h).
  Bytes encodePayload() const;

  // Parses a payload: the compressed form of encodePayload, or the JSON text of formats 1
  // (students without avatar seeds: each gets a fresh one), 2, 3 (no lessons) and 4. Throws
  // UnsupportedCheckpointFormat above 4 and std::runtime_error (or the JSON parser's error)
  // for bytes that are not a payload.
  static ClassSnapshot decode(std::string_view payload);

  // Inserts every row with its own id or key, class first. Deletes nothing: an existing row
  // with the same key makes it throw, and the caller's transaction rolls everything back.
  void insertInto(WriteContext& context) const;

  bool operator==(const ClassSnapshot&) const = default;
};

}  // namespace vidaroradi::data
