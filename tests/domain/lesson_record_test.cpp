/*
 * Tests lesson-level records. Lesson marks from ++ to −− are mapped onto a five-value scale to
 * suggest a grade, and that suggestion is rounded to the nearest grade with tendency. Further
 * tests cover keys and texts for marks, scale validation, limits for minutes late and note length,
 * and attendance totals summed over lessons.
 */
#include "domain/lesson_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vidaroradi::domain {
namespace {

using enum LessonMark;

// Each mark takes the scale entry at its position, with ++ first, and the suggestion is their mean
// plus the number of marks. With the points scale, ++ and o give (15 + 9) / 2 = 12. With halves, +
// and − give (1.5 + 3.5) / 2 = 2.5.
TEST(LessonMarks, SuggestionIsTheMeanOnTheSubjectsScaleWithItsCount) {
  struct Case {
    const char* what;
    std::vector<LessonMark> marks;
    MarkScale scale;
    std::optional<MarkSuggestion> expected;
  };
  const MarkScale points{{15.0, 12.0, 9.0, 6.0, 3.0}};
  const Case cases[] = {
      {"no marks: none", {}, MarkScale{}, std::nullopt},
      {"one mark", {plus}, MarkScale{}, MarkSuggestion{2.0, 1}},
      {"++ and −− meet in the middle", {plusPlus, minusMinus}, MarkScale{}, MarkSuggestion{3.0, 2}},
      {"++ + o", {plusPlus, plus, neutral}, MarkScale{}, MarkSuggestion{2.0, 3}},
      {"the scale is the subject's", {plusPlus, neutral}, points, MarkSuggestion{12.0, 2}},
      {"a scale with halves", {plus, minus}, MarkScale{{1.0, 1.5, 2.5, 3.5, 5.0}},
       MarkSuggestion{2.5, 2}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(suggestFromMarks(c.marks, c.scale), c.expected) << c.what;
  }
}

TEST(LessonMarks, SuggestionBecomesTheNearestGradeWithTendency) {
  struct Case {
    double value;
    Grade grade;
  };
  // 1.5 lies 0.17 from both 1- (1.33) and 2+ (1.67), and the tie goes to the better grade. Values
  // outside 1 to 6 are first moved to the nearer end, so 0.2 gives a plain 1, not 1+.
  const Case cases[] = {
      {1.0, {1}},  {1.2, {1, Tendency::minus}}, {1.5, {1, Tendency::minus}},  // a tie: better
      {2.3, {2, Tendency::minus}}, {2.6, {3, Tendency::plus}}, {3.0, {3}},
      {5.0, {5}},  {0.2, {1}}, {9.0, {6}},  // outside the scale: its ends
  };
  for (const Case& c : cases) EXPECT_EQ(nearestGrade(c.value), c.grade) << c.value;
}

TEST(LessonMarks, KeysAndTexts) {
  struct Case {
    const char* key;
    std::optional<LessonMark> mark;
  };
  // Keys 1 to 5 pick marks by position. The keys +, o, 0, - and U+2212 pick the single marks. Any
  // other or longer key gives none.
  const Case cases[] = {{"1", plusPlus}, {"2", plus},     {"3", neutral},  {"4", minus},
                        {"5", minusMinus}, {"+", plus},   {"o", neutral},  {"0", neutral},
                        {"-", minus},    {"\u2212", minus}, {"6", std::nullopt},
                        {"f", std::nullopt}, {"", std::nullopt}, {"12", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(markFromKey(c.key), c.mark) << c.key;
  EXPECT_EQ(markText(plusPlus), "++");
  EXPECT_EQ(markText(neutral), "o");
  EXPECT_EQ(markText(minusMinus), "\u2212\u2212");
}

// A problem gives a true result and a good scale a false one. Five finite values from 0 to 15
// pass. Four values, a negative value, 16 or NaN fail.
TEST(LessonMarks, ScaleValidation) {
  const std::vector<double> good{1, 2, 3, 4, 5};
  const std::vector<double> points{15, 12, 9, 6, 0};
  const std::vector<double> four{1, 2, 3, 4};
  const std::vector<double> negative{1, 2, 3, 4, -1};
  const std::vector<double> tooHigh{1, 2, 3, 4, 16};
  const std::vector<double> notFinite{1, 2, 3, 4, std::numeric_limits<double>::quiet_NaN()};
  EXPECT_FALSE(validateMarkScale(good));
  EXPECT_FALSE(validateMarkScale(points));
  EXPECT_TRUE(validateMarkScale(four));
  EXPECT_TRUE(validateMarkScale(negative));
  EXPECT_TRUE(validateMarkScale(tooHigh));
  EXPECT_TRUE(validateMarkScale(notFinite));
}

TEST(LessonInput, MinutesAndNoteLimits) {
  struct Minutes {
    int minutes;
    bool valid;
  };
  // Minutes late must lie from 1 to 240. The note limit sits exactly at the 500-umlaut text, one
  // more character fails, and invalid UTF-8 is refused.
  for (Minutes m : {Minutes{0, false}, Minutes{1, true}, Minutes{240, true}, Minutes{241, false},
                    Minutes{-5, false}}) {
    EXPECT_EQ(isValidMinutesLate(m.minutes), m.valid) << m.minutes;
  }
  std::string umlauts;
  for (int i = 0; i < 500; ++i) umlauts += "\u00e4";  // 500 characters, 1000 bytes
  EXPECT_TRUE(isValidLessonNote(umlauts));
  EXPECT_FALSE(isValidLessonNote(umlauts + "a"));
  EXPECT_TRUE(isValidLessonNote(""));
  EXPECT_FALSE(isValidLessonNote("\xff"));
}

TEST(LessonAttendance, TotalsCountHoursExcusedAndUnexcusedApart) {
  using enum Attendance;
  // lessons sums hours: 1 + 2 + 1 + 1 + 2 + 1 = 8. missed sums the hours of missing lessons, 2 + 1
  // = 3, split by excuse. timesLate counts late lessons, while minutesLate sums 10 + 25. The
  // excused flag on a late lesson leaves the missed counts alone.
  const std::vector<LessonPresence> lessons{
      {.hours = 1, .attendance = present},
      {.hours = 2, .attendance = missing, .excused = true},
      {.hours = 1, .attendance = missing, .excused = false},
      {.hours = 1, .attendance = late, .minutesLate = 10},
      {.hours = 2, .attendance = late, .excused = true, .minutesLate = 25, .homeworkMissing = true},
      {.hours = 1, .attendance = present, .homeworkMissing = true},
  };
  const AttendanceTotals totals = totalAttendance(lessons);
  EXPECT_EQ(totals, (AttendanceTotals{.lessons = 8,
                                      .missed = 3,
                                      .missedExcused = 2,
                                      .missedUnexcused = 1,
                                      .timesLate = 2,
                                      .minutesLate = 35,
                                      .homeworkMissing = 2}));
  EXPECT_EQ(totalAttendance({}), AttendanceTotals{});
}

}  // namespace
}  // namespace vidaroradi::domain
