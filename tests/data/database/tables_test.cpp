/*
 * Checks the JSON form of the database row types and two helpers beside them. Each row type must
 * write its keys in column order and read its own output back to the same text. Readers accept
 * integers for reals, missing nullable keys and ISO 8601 date-times. They reject wrong types,
 * nulls in required keys, non-objects and unknown enum names with a message that names the key.
 * The bounds converter writes the shortest round-tripping numbers, each with a decimal place, and
 * new avatar seeds are checked for form and even spread.
 */
#include "data/database/tables.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>

namespace vidaroradi::data {
namespace {

using domain::DateTime;

TEST(RowJson, EveryRowTypeWritesItsKeysInColumnOrderAndReadsItselfBack) {
  // The value is in microseconds and is floored to milliseconds, giving 1714566605123; flooring
  // also turns DateTime{-1} below into -1 rather than 0.
  const DateTime when{1'714'566'605'123'999};  // JSON keeps milliseconds, floored
  struct Case {
    Json written;
    std::string expected;
    std::function<Json(const Json&)> roundTrip;
  };
  // The row passed in is only there for its type; the returned function reads JSON into that type
  // and writes it again.
  auto roundTrip = [](auto row) {
    using Row = decltype(row);
    return [](const Json& json) { return Row::fromJson(json).toJson(); };
  };
  const std::vector<Case> cases = {
      {SchoolClass{1, "7b", 2024, when, DateTime::fromSeconds(-1)}.toJson(),
       R"({"id":1,"name":"7b","startYear":2024,"secondHalfStart":1714566605123,"createdAt":-1000})",
       roundTrip(SchoolClass{})},
      {Student{2, 1, "Ada", "L", std::nullopt, "a1b2c3", false, DateTime{-1}}.toJson(),
       R"({"id":2,"classId":1,"firstName":"Ada","lastName":"L","picture":null,"avatarSeed":"a1b2c3","active":false,"deactivatedAt":-1})",
       roundTrip(Student{})},
      {Subject{3, 1, "Mathe", 2}.toJson(),
       R"({"id":3,"classId":1,"name":"Mathe","position":2,"markScale":null})",
       roundTrip(Subject{})},
      {Subject{3, 1, "Mathe", 2, Bounds{15, 12, 9, 6, 3}}.toJson(),
       R"({"id":3,"classId":1,"name":"Mathe","position":2,"markScale":[15.0,12.0,9.0,6.0,3.0]})",
       roundTrip(Subject{})},
      {Track{4, 3, "Mündlich", 1.0, 0}.toJson(),
       R"({"id":4,"subjectId":3,"name":"Mündlich","weight":1.0,"position":0})",
       roundTrip(Track{})},
      {Exam{5, 4, "KA", when, domain::GradingMode::points, 30.5, Bounds{1, 0.5}, when}.toJson(),
       R"({"id":5,"trackId":4,"name":"KA","date":1714566605123,"mode":"points","totalPoints":30.5,"bounds":[1.0,0.5],"createdAt":1714566605123})",
       roundTrip(Exam{})},
      {GradeEntry{5, 2, domain::GradeState::absent, std::nullopt, 0, std::nullopt}.toJson(),
       R"({"examId":5,"studentId":2,"state":"absent","grade":null,"tendency":0,"points":null})",
       roundTrip(GradeEntry{})},
      {TermGrade{2, 3, domain::Term::finalTerm, 1}.toJson(),
       R"({"studentId":2,"subjectId":3,"term":"finalTerm","grade":1})", roundTrip(TermGrade{})},
      {DistributionPreset{6, "Standard", Bounds{0.92, 0.81, 0.67, 0.5, 0.3}, true}.toJson(),
       R"({"id":6,"name":"Standard","bounds":[0.92,0.81,0.67,0.5,0.3],"isDefault":true})",
       roundTrip(DistributionPreset{})},
      {Checkpoint{7, 1, "7b", 2024, when, domain::CheckpointKind::beforeDelete, "vor", "{}"}
           .toJson(),
       R"({"id":7,"classId":1,"className":"7b","startYear":2024,"createdAt":1714566605123,"kind":"beforeDelete","label":"vor","payload":"{}"})",
       roundTrip(Checkpoint{})},
      {Lesson{8, 3, when, 2, when}.toJson(),
       R"({"id":8,"subjectId":3,"date":1714566605123,"hours":2,"createdAt":1714566605123})",
       roundTrip(Lesson{})},
      {LessonEntry{8, 2, domain::Attendance::late, true, 12, domain::LessonMark::minusMinus, true,
                   "\u00fcber"}
           .toJson(),
       R"({"lessonId":8,"studentId":2,"attendance":"late","excused":true,"minutesLate":12,"mark":"minusMinus","homeworkMissing":true,"note":"über"})",
       roundTrip(LessonEntry{})},
  };
  // Comparing dumped text rather than values also checks key order and number forms such as 1.0
  // against 1.
  for (const auto& c : cases) {
    EXPECT_EQ(c.written.dump(), c.expected);
    EXPECT_EQ(c.roundTrip(c.written).dump(), c.expected);
  }
}

TEST(RowJson, ReadingIsLenientWhereTheFormAllowsAndStrictOtherwise) {
  // Reals accept integers; absent nullable keys are none; date-times accept ISO 8601.
  auto exam = Exam::fromJson(Json::parse(
      R"({"id":1,"trackId":2,"name":"KA","date":"2024-05-01T12:30:05Z","mode":"direct",
          "totalPoints":30,"createdAt":0})"));
  // The integer 30 reads as the real 30.0, and the absent nullable "bounds" reads as none.
  EXPECT_EQ(exam.totalPoints, 30.0);
  EXPECT_EQ(exam.bounds, std::nullopt);
  EXPECT_EQ(exam.date, DateTime::fromSeconds(1'714'566'605));

  struct Case {
    std::string json;
    std::string message;
  };
  // Each bad document is paired with a word its error message must contain: a missing key, a
  // string where a number belongs, null in a required key, and an array instead of an object.
  const std::vector<Case> failures = {
      {R"({"id":1,"classId":1,"name":"M"})", "position"},
      {R"({"id":1,"classId":1,"name":"M","position":"2"})", "position"},
      {R"({"id":1,"classId":1,"name":null,"position":2})", "name"},
      {R"([1,2])", "object"},
  };
  for (const auto& f : failures) {
    try {
      Subject::fromJson(Json::parse(f.json));
      // Reached only when reading did not throw.
      ADD_FAILURE() << f.json;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(f.message), std::string::npos) << e.what();
    }
  }
  // Enum names must match their written form exactly, so "Graded" is refused where "graded" would
  // be read.
  EXPECT_THROW(GradeEntry::fromJson(Json::parse(
                   R"({"examId":1,"studentId":1,"state":"Graded","grade":1,"tendency":0})")),
               std::runtime_error);
  // A date-time string that is not ISO 8601 fails instead of reading as some default time.
  EXPECT_THROW(SchoolClass::fromJson(Json::parse(
                   R"({"id":1,"name":"7b","startYear":2024,"secondHalfStart":"gestern","createdAt":0})")),
               std::runtime_error);
}

TEST(BoundsConverter, WritesShortestFormsWithADecimalPlaceAndReadsAnyNumberArray) {
  EXPECT_EQ(BoundsConverter::toText({0.92, 0.81, 0.67, 0.5, 0.3}), "[0.92,0.81,0.67,0.5,0.3]");
  // The integer 1 keeps a decimal place, and 0.1 + 0.2 needs 17 significant digits to read back as
  // the same double.
  EXPECT_EQ(BoundsConverter::toText({1, 0.1 + 0.2}), "[1.0,0.30000000000000004]");
  EXPECT_EQ(BoundsConverter::toText({}), "[]");
  // NaN has no JSON number form, so writing it throws.
  EXPECT_THROW(BoundsConverter::toText({std::nan("")}), std::invalid_argument);

  // Whitespace inside and around the array is accepted.
  EXPECT_EQ(BoundsConverter::fromText("[1, 0.5,0]"), (Bounds{1.0, 0.5, 0.0}));
  EXPECT_EQ(BoundsConverter::fromText(" [ ] "), Bounds{});
  // An empty text, a bare number, a null element, a string element, an object and a truncated
  // array are all refused.
  for (const char* bad : {"", "0.5", "[0.5,null]", "[\"0.5\"]", "{\"a\":[1]}", "[0.5,"}) {
    EXPECT_THROW(BoundsConverter::fromText(bad), std::runtime_error) << bad;
  }
}

TEST(NewAvatarSeed, SixCharactersSpreadEvenlyOverTheAlphabet) {
  std::regex form("[0-9a-z]{6}");
  std::map<char, int> counts;
  const int seeds = 6000;
  for (int i = 0; i < seeds; ++i) {
    auto seed = newAvatarSeed();
    ASSERT_TRUE(std::regex_match(seed, form)) << seed;
    for (char c : seed) ++counts[c];
  }
  // 36 000 characters, 1 000 expected per character. Taking a byte modulo 36 would give the
  // first four characters 8/256 instead of 7/256 each: about 4 500 together instead of
  // 4 000 (standard deviation about 62).
  EXPECT_EQ(counts.size(), 36u);
  for (const auto& [c, n] : counts) {
    // Each character must land within 250 of its expected 1 000.
    EXPECT_GT(n, 750) << c;
    EXPECT_LT(n, 1250) << c;
  }
  // 3 700 to 4 300 allows about five standard deviations around 4 000 and still excludes the 4 500
  // a modulo bias would give.
  int firstFour = counts['0'] + counts['1'] + counts['2'] + counts['3'];
  EXPECT_GT(firstFour, 3700);
  EXPECT_LT(firstFour, 4300);
}

}  // namespace
}  // namespace vidaroradi::data
