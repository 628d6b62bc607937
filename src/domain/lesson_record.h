#pragma once

// The lesson record: per lesson and student the attendance, an oral mark from ++ to −−, missing
// homework and a note. Marks turn into a suggested grade per subject and half-year; attendance
// adds up to the totals a report shows.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "domain/enums.h"
#include "domain/grade.h"

namespace vidaroradi::domain {

enum class Attendance { present, missing, late };
enum class LessonMark { plusPlus, plus, neutral, minus, minusMinus };

template <>
struct EnumNames<Attendance> {
  static constexpr std::string_view type = "Attendance";
  static constexpr std::array<std::string_view, 3> names{"present", "missing", "late"};
};
template <>
struct EnumNames<LessonMark> {
  static constexpr std::string_view type = "LessonMark";
  static constexpr std::array<std::string_view, 5> names{"plusPlus", "plus", "neutral", "minus",
                                                         "minusMinus"};
};

// Minutes late a lesson can hold: at least one, at most four lessons' worth.
inline constexpr int kMinMinutesLate = 1;
inline constexpr int kMaxMinutesLate = 240;
// The longest note of a student in a lesson, in characters (code points).
inline constexpr std::size_t kMaxLessonNoteLength = 500;
// A lesson is a single or a double lesson.
inline constexpr int kMaxLessonHours = 2;

// "++", "+", "o", "−", "−−" (with the minus sign U+2212).
std::string_view markText(LessonMark mark);

// The mark a single key gives on the lesson screen: "1" to "5" for ++ to −−, "+" for +, "o"
// (or "0") for o, "-" or "−" for −. None for any other key.
std::optional<LessonMark> markFromKey(std::string_view key);

// The number a mark counts as in the suggestion: a setting of the subject, by default
// ++ = 1, + = 2, o = 3, − = 4, −− = 5 (the grade scale).
struct MarkScale {
  std::array<double, 5> values{1.0, 2.0, 3.0, 4.0, 5.0};

  double valueOf(LessonMark mark) const { return values[static_cast<std::size_t>(mark)]; }
  bool operator==(const MarkScale&) const = default;
};

// A scale is five finite numbers from 0 to 15 (grades and points both fit); none when it is
// valid, else what is wrong, in English.
std::optional<std::string_view> validateMarkScale(std::span<const double> values);

// The mean of the marks on the scale, with the number of marks it rests on.
struct MarkSuggestion {
  double value = 0;
  int count = 0;
  bool operator==(const MarkSuggestion&) const = default;
};

// None without marks.
std::optional<MarkSuggestion> suggestFromMarks(std::span<const LessonMark> marks,
                                               const MarkScale& scale);

// The grade with tendency nearest to a suggestion on the grade scale (2.3 gives 2-, 2.5 gives
// 2-, 2.6 gives 3+), a tie going to the better grade; values outside 1 to 6 are taken as 1
// or 6 first.
Grade nearestGrade(double value);

// Whether a typed number of minutes late is stored as it is.
bool isValidMinutesLate(int minutes);
// Whether a note fits: at most kMaxLessonNoteLength code points of valid UTF-8. A longer
// note is refused, never cut.
bool isValidLessonNote(std::string_view note);

// One student's part in one lesson, as the totals count it.
struct LessonPresence {
  int hours = 1;  // 2 for a double lesson
  Attendance attendance = Attendance::present;
  bool excused = false;
  int minutesLate = 0;
  bool homeworkMissing = false;
};

// What a student's lessons add up to. Missed lessons count in hours, so a missed double
// lesson counts two.
struct AttendanceTotals {
  int lessons = 0;           // hours the student took part in (present, late or missing)
  int missed = 0;            // hours missed
  int missedExcused = 0;
  int missedUnexcused = 0;
  int timesLate = 0;
  int minutesLate = 0;
  int homeworkMissing = 0;

  void add(const LessonPresence& presence);
  bool operator==(const AttendanceTotals&) const = default;
};

AttendanceTotals totalAttendance(std::span<const LessonPresence> lessons);

}  // namespace vidaroradi::domain
