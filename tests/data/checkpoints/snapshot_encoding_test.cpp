// The snapshot's JSON text written directly and read with the event parser, held against
// the JSON library's tree (the way payloads were always written and read), character for
// character.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "data/checkpoints/class_snapshot.h"

namespace vidaroradi::data::testing {
namespace {

using domain::DateTime;

// The payload as the library writes it from the rows' JSON values.
std::string treeEncoding(const ClassSnapshot& snapshot) {
  // Turns each row of a list into its JSON value and collects them in one array; an empty list
  // gives an empty array, as for the lessons of variedSnapshot.
  const auto rows = [](const auto& list) {
    Json array = Json::array();
    for (const auto& row : list) array.push_back(row.toJson());
    return array;
  };
  // Mirrors the keys encode() writes, one array per row kind, with the class as a single object
  // and the format number from currentFormat.
  Json json = Json::object();
  json["format"] = ClassSnapshot::currentFormat;
  json["class"] = snapshot.schoolClass.toJson();
  json["students"] = rows(snapshot.students);
  json["subjects"] = rows(snapshot.subjects);
  json["tracks"] = rows(snapshot.tracks);
  json["exams"] = rows(snapshot.exams);
  json["gradeEntries"] = rows(snapshot.gradeEntries);
  json["termGrades"] = rows(snapshot.termGrades);
  json["lessons"] = rows(snapshot.lessons);
  json["lessonEntries"] = rows(snapshot.lessonEntries);
  // dump() with no indent writes compact text without spaces, so encode() must match that layout
  // byte for byte for the comparisons below to pass.
  return json.dump();
}

// The largest int64, used as an id so that the top of the integer range has to be written and read
// exactly.
constexpr std::int64_t kBig = std::numeric_limits<std::int64_t>::max();

// Every kind of value the rows hold, with the forms that are easy to get wrong.
ClassSnapshot variedSnapshot() {
  // Lessons and lesson entries stay empty, so their keys still appear in the text, as empty
  // arrays.
  ClassSnapshot s;
  s.schoolClass = {.id = 9'007'199'254'740'993,  // 2^53 + 1: not exact as a double
                   .name = "Klasse 7b – „Füchse“",
                   .startYear = 2024,
                   .secondHalfStart = DateTime::fromMilliseconds(-2),
                   .createdAt = DateTime::fromMilliseconds(1'725'000'000'123)};
  s.students = {
      {.id = kBig,
       .classId = -7,
       .firstName = "Jörg \"Joe\"",
       .lastName = "Müller\\Weiß",
       .picture = std::nullopt,
       .avatarSeed = "a1b2c3",
       .active = true,
       .deactivatedAt = std::nullopt},
      {.id = 1,
       .classId = 0,
       .firstName = "Tab\tNeu\nZeile\rRück\bFeed\f\x01\x1f\x7f",
       .lastName = "Ǆemal 😀 / <b>",
       .picture = "ab/12.jpg",
       .avatarSeed = "",
       .active = false,
       .deactivatedAt = DateTime::fromMilliseconds(-1'000'000'000'000)},
  };
  s.subjects = {{.id = 3, .classId = -7, .name = "", .position = -1},
                {.id = 4, .classId = -7, .name = "Sport", .position = 2'147'483'647}};
  // Picks values on both sides of the writer's switches between plain and exponent form (1e14,
  // 1e15, 1e16 and 1e-4, 1e-5), a negative zero, the smallest subnormal, a huge value and
  // fractions without a short decimal form.
  const double weights[] = {1.0,  0.1,    -2.5,   0.0,    -0.0,  1e16,
                            1e15, 1e14, 1e-5,   1e-4,   1e300, 5e-324, 123456789.125,
                            0.33, 1.0 / 3, 2.0 / 3, 1e21,  1e-7,  9007199254740993.0};
  // Ids count up from 10, so weight 1.0 lands on track 10 and weight 0.1 on track 11, the tracks
  // the exams below refer to.
  std::int64_t trackId = 10;
  for (double weight : weights) {
    s.tracks.push_back(
        {.id = trackId++, .subjectId = 3, .name = "Bereich", .weight = weight, .position = 0});
  }
  // The three exams cover a points exam with full bounds, a direct exam with both optionals
  // absent, and a points exam whose bounds are present but empty, which must stay distinct from
  // null.
  s.exams = {
      {.id = 20,
       .trackId = 10,
       .name = "1. Arbeit (Ä)",
       .date = DateTime::fromMilliseconds(1'700'000'000'000),
       .mode = domain::GradingMode::points,
       .totalPoints = 37.5,
       .bounds = Bounds{0.92, 0.81, 0.67, 0.5, 0.3},
       .createdAt = DateTime::fromMilliseconds(0)},
      {.id = 21,
       .trackId = 11,
       .name = "Test",
       .date = DateTime::fromMilliseconds(-86'400'000),
       .mode = domain::GradingMode::direct,
       .totalPoints = std::nullopt,
       .bounds = std::nullopt,
       .createdAt = DateTime::fromMilliseconds(1)},
      {.id = 22,
       .trackId = 11,
       .name = "Leer",
       .date = DateTime::fromMilliseconds(5),
       .mode = domain::GradingMode::points,
       .totalPoints = 40.0,
       .bounds = Bounds{},
       .createdAt = DateTime::fromMilliseconds(5)},
  };
  // The absent entry has null grade and points, and the last one has a points value with many
  // decimals, to check that the shortest round-trip digits are written.
  s.gradeEntries = {
      {.examId = 20, .studentId = kBig, .state = domain::GradeState::graded, .grade = 3,
       .tendency = -1, .points = 20.5},
      {.examId = 20, .studentId = 1, .state = domain::GradeState::absent,
       .grade = std::nullopt, .tendency = 0, .points = std::nullopt},
      {.examId = 21, .studentId = 1, .state = domain::GradeState::graded, .grade = 6,
       .tendency = 1, .points = 0.333333333333},
  };
  s.termGrades = {{.studentId = kBig, .subjectId = 3, .term = domain::Term::midterm, .grade = 2},
                  {.studentId = 1, .subjectId = 4, .term = domain::Term::finalTerm, .grade = 5}};
  return s;
}

TEST(SnapshotEncodingTest, WritesTheSameTextAsTheLibraryTree) {
  const ClassSnapshot snapshot = variedSnapshot();
  // encode() writes the text directly; treeEncoding builds the same payload through the library's
  // tree, and the two must be identical.
  const std::string text = snapshot.encode();
  EXPECT_EQ(text, treeEncoding(snapshot));
  // A few of the forms spelled out, so that both writers cannot drift away together.
  EXPECT_NE(text.find(R"("weight":1.0,)"), std::string::npos);
  // A negative zero keeps its sign in the text.
  EXPECT_NE(text.find(R"("weight":-0.0,)"), std::string::npos);
  EXPECT_NE(text.find(R"("weight":1e+16,)"), std::string::npos);
  EXPECT_NE(text.find(R"("weight":1e+15,)"), std::string::npos);
  // 1e14 is still written in plain digits, while 1e15 and 1e16 switch to exponent form with an
  // explicit plus sign.
  EXPECT_NE(text.find(R"("weight":100000000000000.0,)"), std::string::npos);
  EXPECT_NE(text.find(R"("weight":0.0001,)"), std::string::npos);
  // Small exponents are padded to two digits, so 1e-5 appears as "1e-05" while 1e-4 stays
  // "0.0001".
  EXPECT_NE(text.find(R"("weight":1e-05,)"), std::string::npos);
  EXPECT_NE(text.find(R"("picture":null,)"), std::string::npos);
  EXPECT_NE(text.find(R"("firstName":"Jörg \"Joe\"")"), std::string::npos);
  EXPECT_NE(text.find(R"(Rück\bFeed\f\u0001\u001f)"), std::string::npos);
  EXPECT_NE(text.find(R"("secondHalfStart":-2,)"), std::string::npos);
  EXPECT_NE(text.find(R"("bounds":[0.92,0.81,0.67,0.5,0.3])"), std::string::npos);
}

TEST(SnapshotEncodingTest, WritesRandomNumbersAsTheLibraryDoes) {
  // A fixed seed makes every run draw the same values, so a failure can be reproduced.
  std::mt19937_64 random(20240901);
  ClassSnapshot snapshot = variedSnapshot();
  // The hand-picked tracks and entries are dropped so that only the 2000 random rows are compared.
  snapshot.tracks.clear();
  snapshot.gradeEntries.clear();
  for (int i = 0; i < 2000; ++i) {
    // Any bit pattern of a double, and a whole number of any size.
    std::uint64_t bits = random();
    double weight = 0;
    // Copying the raw 64 bits into a double reaches every exponent, subnormals and negative values
    // alike.
    std::memcpy(&weight, &bits, sizeof weight);
    // All-ones exponents (NaN and infinities) are replaced by the top 52 bits scaled by 1/1024, a
    // finite value below 2^42 in steps of 1/1024, which is exactly representable.
    if (!std::isfinite(weight)) weight = static_cast<double>(bits >> 12) / 1024.0;
    // The id takes the full random 64 bits, so it is often negative, and the position keeps only
    // the low 32 bits of its draw.
    snapshot.tracks.push_back({.id = static_cast<std::int64_t>(random()),
                               .subjectId = 3,
                               .name = "B",
                               .weight = weight,
                               .position = static_cast<int>(random())});
    // Points are random halves from 0.0 to 40.0 (0 to 80 divided by 2).
    snapshot.gradeEntries.push_back({.examId = 20,
                                     .studentId = i,
                                     .state = domain::GradeState::graded,
                                     .grade = 1,
                                     .tendency = 0,
                                     .points = static_cast<double>(random() % 81) / 2.0});
  }
  const std::string text = snapshot.encode();
  // ASSERT stops the test here, so the round trip below only runs when the text already matches
  // the tree.
  ASSERT_EQ(text, treeEncoding(snapshot));
  // Reading the text back must give rows equal to the ones written, including the random doubles.
  EXPECT_EQ(ClassSnapshot::decode(text), snapshot);
}

TEST(SnapshotEncodingTest, WritesNumbersThatAreNotFiniteAsNullAndRejectsBrokenText) {
  ClassSnapshot snapshot = variedSnapshot();
  // NaN at the first track and negative infinity at the last, so both ends of the array take the
  // null path.
  snapshot.tracks.front().weight = std::numeric_limits<double>::quiet_NaN();
  snapshot.tracks.back().weight = -std::numeric_limits<double>::infinity();
  EXPECT_EQ(snapshot.encode(), treeEncoding(snapshot));
  EXPECT_NE(snapshot.encode().find(R"("weight":null)"), std::string::npos);

  // Invalid UTF-8 fails in both writers instead of writing text that no reader accepts.
  snapshot = variedSnapshot();
  snapshot.subjects.front().name = "Fach \xff";
  // The library's dump throws type_error on invalid UTF-8, and encode() must throw the same
  // exception type.
  EXPECT_THROW(treeEncoding(snapshot), nlohmann::json::type_error);
  EXPECT_THROW(snapshot.encode(), nlohmann::json::type_error);
}

TEST(SnapshotEncodingTest, ReadsBackWhatItWroteAndOtherLayoutsAlike) {
  const ClassSnapshot snapshot = variedSnapshot();
  // Direct round trip: the text encode() writes must read back to equal rows.
  EXPECT_EQ(ClassSnapshot::decode(snapshot.encode()), snapshot);

  // The same document with the format last, an unknown key, spaces and a repeated key inside
  // a row (the last one counts): read the slow way, to the same rows.
  Json json = Json::parse(snapshot.encode());
  // "extra" goes in first and holds a nested array with an object and null, so the reader has to
  // skip a whole unknown value.
  Json reordered = Json::object();
  reordered["extra"] = Json::parse(R"({"a":[1,{"b":null}]})");
  for (const auto& [key, value] : json.items()) {
    if (key != "format") reordered[key] = value;
  }
  reordered["format"] = 2;
  // dump(2) indents with newlines and spaces, so the text no longer has encode()'s exact layout.
  EXPECT_EQ(ClassSnapshot::decode(reordered.dump(2)), snapshot);

  std::string text = snapshot.encode();
  // The opening of the absent grade row, found literally in encode()'s compact output.
  const std::string grade = R"({"examId":20,"studentId":1,"state":"absent",)";
  const auto at = text.find(grade);
  ASSERT_NE(at, std::string::npos);
  // Inserted right after the row's opening brace (at + 1), so the row reads "state":"graded" first
  // and then "absent"; the later value must win and give back the original absent entry.
  text.insert(at + 1, R"("state":"graded",)");
  EXPECT_EQ(ClassSnapshot::decode(text), snapshot);
  // The repeated-key text and the reordered text must decode to the same rows.
  EXPECT_EQ(ClassSnapshot::decode(text), ClassSnapshot::decode(reordered.dump()));
}

// Texts in the layout that encode() writes but with values in other forms: read directly,
// they must give what the library's tree gives (a trailing space sends a text to the tree).
TEST(SnapshotEncodingTest, ReadsUnusualValuesAsTheLibraryTreeDoes) {
  // head, middle and tail form a valid document in encode()'s layout, with the first student's
  // first name and the first track's weight spliced in between.
  const std::string head =
      R"({"format":2,"class":{"id":4,"name":"6a","startYear":2019,"secondHalfStart":0,)"
      R"("createdAt":0},"students":[{"id":1,"classId":4,"firstName":)";
  const std::string middle =
      R"(,"lastName":"B","picture":null,"avatarSeed":"x","active":true,"deactivatedAt":null}],)"
      R"("subjects":[],"tracks":[{"id":7,"subjectId":3,"name":"T","weight":)";
  const std::string tail = R"(,"position":0}],"exams":[],"gradeEntries":[],"termGrades":[]})";
  // Decodes each text twice, once as is and once with a trailing space, and records each error
  // message or "none"; both the messages and the results must agree.
  const auto both = [](const std::string& text) {
    std::optional<ClassSnapshot> direct;
    std::optional<ClassSnapshot> tree;
    std::string directError = "none";
    std::string treeError = "none";
    try {
      direct = ClassSnapshot::decode(text);
    } catch (const std::exception& e) {
      directError = e.what();
    }
    try {
      tree = ClassSnapshot::decode(text + " ");
    } catch (const std::exception& e) {
      treeError = e.what();
    }
    EXPECT_EQ(directError, treeError);
    EXPECT_EQ(direct, tree);
    // Compared separately because -0.0 == 0.0, so the equality check above cannot tell whether a
    // sign was lost.
    if (direct && tree) {
      EXPECT_EQ(std::signbit(direct->tracks.at(0).weight),
                std::signbit(tree->tracks.at(0).weight));
    }
    // Returns the directly decoded snapshot, or nothing on error, for callers that check the
    // values.
    return direct;
  };
  const std::vector<std::pair<std::string, std::string>> cases = {
      // {first name, weight}
      {R"("A")", "1.0"},
      {R"("\ud83d\ude00 \u00fc\u0041\/\"\\\b\f\n\r\t")", "-0"},
      {"\"\xc3\xbc\xe2\x82\xac\xf0\x9f\x98\x80\x7f\"", "40"},
      {R"("\ud83d")", "1.0"},       // lone high surrogate
      {R"("\ude00")", "1.0"},       // lone low surrogate
      {R"("\ud83d\u0041")", "1.0"},  // high surrogate without its low half
      {R"("\u00")", "1.0"},
      {"\"\xc3\x28\"", "1.0"},      // invalid UTF-8
      {"\"\xed\xa0\x80\"", "1.0"},  // an encoded surrogate
      {"\"\xc0\xaf\"", "1.0"},      // overlong
      {"\"a\tb\"", "1.0"},          // raw control character
      {R"("a\x")", "1.0"},          // unknown escape
      {R"("A")", "-0.0"},
      {R"("A")", "01"},
      {R"("A")", "1."},
      {R"("A")", ".5"},
      {R"("A")", "+1"},
      {R"("A")", "1e400"},
      {R"("A")", "1e-400"},
      {R"("A")", "2.5e-320"},
      {R"("A")", "18446744073709551615"},
      {R"("A")", "-9223372036854775809"},
      {R"("A")", "123456789012345678901234567890"},
      {R"("A")", "1E+2"},
      {R"("A")", "null"},
      {R"("A")", R"("1")"},
  };
  // SCOPED_TRACE puts the name and weight of the case into any failure message from inside both().
  for (const auto& [name, weight] : cases) {
    SCOPED_TRACE(name + " " + weight);
    both(head + name + middle + weight + tail);
  }
  // Case 1 reads the JSON escapes and a surrogate pair with weight -0, so its decoded name shows
  // how each escape was turned into bytes.
  const auto decoded = both(head + cases[1].first + middle + cases[1].second + tail);
  ASSERT_TRUE(decoded);
  // The literal is split after \xbc because a \x escape in C++ would otherwise swallow the
  // following hex digit A.
  EXPECT_EQ(decoded->students.at(0).firstName, "\xf0\x9f\x98\x80 \xc3\xbc" "A/\"\\\b\f\n\r\t");

  // Integer fields: a whole float, numbers past the int64 range, a negative zero.
  for (const std::string id : {"4.0", "9223372036854775808", "-9223372036854775808", "-0",
                               "4e0", "40"}) {
    SCOPED_TRACE(id);
    std::string text = head + R"("A")" + middle + "1.0" + tail;
    // The first "id":4 in the text is the class id (six characters long), which is replaced with
    // each spelling in turn; 40 is a plain integer that both readers must accept.
    text.replace(text.find(R"("id":4)"), 6, R"("id":)" + id);
    both(text);
  }
}

}  // namespace
}  // namespace vidaroradi::data::testing
