/*
 * Implements the lesson record's rules: mark texts and keys, checks on the mark scale, minutes
 * late and notes, the mean of marks on a scale, the rounding of that mean to the nearest grade
 * with tendency, and the summing of attendance per student.
 */
#include "domain/lesson_record.h"

#include <algorithm>
#include <cmath>

#include "domain/unicode.h"

namespace vidaroradi::domain {

std::string_view markText(LessonMark mark) {
  static constexpr std::array<std::string_view, 5> kTexts{"++", "+", "o", "\u2212",
                                                          "\u2212\u2212"};
  return kTexts[static_cast<std::size_t>(mark)];
}

std::optional<LessonMark> markFromKey(std::string_view key) {
  if (key.size() == 1 && key[0] >= '1' && key[0] <= '5') {
    // Subtracting '1' follows the enum order, so "3" gives neutral; "0" is outside this range and
    // is handled below.
    return static_cast<LessonMark>(key[0] - '1');
  }
  if (key == "+") return LessonMark::plus;
  if (key == "o" || key == "O" || key == "0") return LessonMark::neutral;
  if (key == "-" || key == "\u2212") return LessonMark::minus;
  return std::nullopt;
}

std::optional<std::string_view> validateMarkScale(std::span<const double> values) {
  if (values.size() != 5) return "a mark scale has five values";
  for (double value : values) {
    if (!std::isfinite(value) || value < 0 || value > 15) {
      return "a mark value lies from 0 to 15";
    }
  }
  return std::nullopt;
}

std::optional<MarkSuggestion> suggestFromMarks(std::span<const LessonMark> marks,
                                               const MarkScale& scale) {
  if (marks.empty()) return std::nullopt;
  double sum = 0;
  for (LessonMark mark : marks) sum += scale.valueOf(mark);
  const int count = static_cast<int>(marks.size());
  // On the default scale, marks ++ and o give (1 + 3) / 2 = 2 with a count of 2.
  return MarkSuggestion{sum / count, count};
}

Grade nearestGrade(double value) {
  const double clamped = std::clamp(value, 1.0, 6.0);
  Grade best{1, Tendency::none};
  double distance = 100;
  // Candidates run from best to worst, and a later one wins only when it is nearer by more than
  // 1e-9. At 2.5, 2- (2.33) and 3+ (2.67) lie equally far, so 2- stays.
  for (int full = 1; full <= 6; ++full) {
    for (Tendency tendency : Tendency::values()) {
      if (full == 6 && tendency != Tendency::none) continue;
      const Grade grade{full, tendency};
      const double d = std::abs(grade.numeric() - clamped);
      if (d < distance - 1e-9) {
        distance = d;
        best = grade;
      }
    }
  }
  return best;
}

bool isValidMinutesLate(int minutes) {
  return minutes >= kMinMinutesLate && minutes <= kMaxMinutesLate;
}

bool isValidLessonNote(std::string_view note) {
  std::size_t pos = 0;
  std::size_t count = 0;
  // Stops at the first invalid sequence or as soon as the count passes the limit, without reading
  // the rest.
  while (pos < note.size()) {
    if (!decodeUtf8(note, pos)) return false;
    if (++count > kMaxLessonNoteLength) return false;
  }
  return true;
}

void AttendanceTotals::add(const LessonPresence& presence) {
  lessons += presence.hours;
  if (presence.attendance == Attendance::missing) {
    missed += presence.hours;
    (presence.excused ? missedExcused : missedUnexcused) += presence.hours;
  } else if (presence.attendance == Attendance::late) {
    ++timesLate;
    minutesLate += presence.minutesLate;
  }
  if (presence.homeworkMissing) ++homeworkMissing;
}

AttendanceTotals totalAttendance(std::span<const LessonPresence> lessons) {
  AttendanceTotals totals;
  for (const LessonPresence& presence : lessons) totals.add(presence);
  return totals;
}

}  // namespace vidaroradi::domain
