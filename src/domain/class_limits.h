#pragma once

// The largest class the program makes: far beyond any school class (a class of 35 students
// with 300 exams a year is large), yet small enough that its checkpoint is restored in
// seconds. Adding a student, subject, track or exam beyond them is refused, so that every
// class can be brought back from its checkpoints; a checkpoint larger than such a class
// (from a backup) is refused.

#include <cstddef>
#include <cstdint>

#include "domain/name_limits.h"

namespace vidaroradi::domain {

struct ClassLimits {
  static constexpr std::size_t students = 500;
  static constexpr std::size_t subjects = 100;
  static constexpr std::size_t tracksPerSubject = 20;
  static constexpr std::size_t exams = 1000;

  // The longest compact JSON text of one row of each kind in a snapshot, with its separator:
  // names of kMaxNameLength characters with every character escaped (at most 6 bytes), a
  // picture name of 255 bytes escaped alike, numbers at their longest (20 characters for an
  // integer, 24 for a real), and the keys.
  static constexpr std::size_t nameText = kMaxNameLength * 6 + 2;
  static constexpr std::size_t classRow = 80 + 3 * 20 + 11 + nameText;
  static constexpr std::size_t studentRow = 120 + 3 * 20 + 2 * nameText + (255 * 6 + 2) + 8 + 5;
  static constexpr std::size_t subjectRow = 60 + 2 * 20 + 11 + nameText;
  static constexpr std::size_t trackRow = 70 + 2 * 20 + 24 + 11 + nameText;
  static constexpr std::size_t examRow = 110 + 4 * 20 + 8 + 24 + (5 * 25 + 2) + nameText;
  static constexpr std::size_t gradeEntryRow = 80 + 2 * 20 + 8 + 4 + 2 + 24;
  static constexpr std::size_t termGradeRow = 60 + 2 * 20 + 11 + 11;

  // The snapshot of the largest class: every student with a result in every exam and both
  // term grades in every subject. About 90 MB.
  static constexpr std::size_t maxSnapshotText =
      200 + classRow + students * studentRow + subjects * subjectRow +
      subjects * tracksPerSubject * trackRow + exams * examRow +
      students * exams * gradeEntryRow + students * subjects * 2 * termGradeRow;
};

}  // namespace vidaroradi::domain
