// Capturing a class, its JSON form (formats 3 and 2, format-1 upgrade), the compressed
// payload, and writing it back.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <regex>
#include <stdexcept>

#include "data/checkpoints/class_snapshot.h"
#include "data/checkpoints/payload_compression.h"
#include "reliability/checks/check_support.h"
#include "data/class_data_fixture.h"

namespace vidaroradi::data::testing {
namespace {

using ClassSnapshotTest = ClassDataTest;

// Blocks on the asynchronous capture so the tests can work with the snapshot directly.
ClassSnapshot capture(AppDatabase& db, std::int64_t classId) {
  return waitFor(ClassSnapshot::capture(db, classId));
}

TEST_F(ClassSnapshotTest, CapturesEveryRowOfTheClassAndNothingElse) {
  auto s = addSampleClass("7b");
  auto other = addSampleClass("8a");
  // Captured with a second sample class present, so any row that leaked in from the other class
  // would show in the counts below.
  ClassSnapshot snapshot = capture(*db, s.classId);

  EXPECT_EQ(snapshot.schoolClass.name, "7b");
  EXPECT_EQ(snapshot.students.size(), 2u);
  EXPECT_EQ(snapshot.subjects.size(), 2u);
  EXPECT_EQ(snapshot.tracks.size(), 3u);
  EXPECT_EQ(snapshot.exams.size(), 2u);
  EXPECT_EQ(snapshot.gradeEntries.size(), 3u);
  ASSERT_EQ(snapshot.termGrades.size(), 1u);
  for (const auto& student : snapshot.students) EXPECT_EQ(student.classId, s.classId);
  for (const auto& entry : snapshot.gradeEntries) {
    EXPECT_TRUE(entry.examId == s.test1 || entry.examId == s.test2);
  }
  // The two classes' students have different ids, so the capture of s did not take the other
  // class's students.
  EXPECT_NE(capture(*db, other.classId).students.front().id, snapshot.students.front().id);

  // An id 50 past the last class names no class, so capturing it fails rather than returning an
  // empty snapshot.
  EXPECT_THROW(capture(*db, other.classId + 50), std::out_of_range);
}

TEST_F(ClassSnapshotTest, EncodeAndDecodeGiveTheCapturedRowsFieldByField) {
  auto s = addSampleClass();
  ClassSnapshot captured = capture(*db, s.classId);
  // A round trip through the text form, compared table by table so that a failure names the table
  // that differs.
  ClassSnapshot decoded = ClassSnapshot::decode(captured.encode());

  EXPECT_EQ(decoded.schoolClass, captured.schoolClass);
  EXPECT_EQ(decoded.students, captured.students);
  EXPECT_EQ(decoded.subjects, captured.subjects);
  EXPECT_EQ(decoded.tracks, captured.tracks);
  EXPECT_EQ(decoded.exams, captured.exams);
  EXPECT_EQ(decoded.gradeEntries, captured.gradeEntries);
  EXPECT_EQ(decoded.termGrades, captured.termGrades);
  // Spot checks of the forms that are easy to get wrong.
  const Student& ben = *std::find_if(decoded.students.begin(), decoded.students.end(),
                                     [&](const Student& x) { return x.id == s.ben; });
  // Ben is the inactive student with a picture and a deactivation time: the values that are null
  // or default for the other student.
  EXPECT_EQ(ben.picture, "ab12.jpg");
  EXPECT_FALSE(ben.active);
  EXPECT_EQ(ben.deactivatedAt, at(1'735'000'000));
  EXPECT_EQ(decoded.schoolClass.createdAt, at(1'725'000'000));
}

TEST_F(ClassSnapshotTest, EncodesCompactlyWithTheKeysInOrder) {
  auto id = addClass("5c", 2025);
  std::string text = capture(*db, id).encode();
  // Only the part before createdAt is fixed; the class's creation time differs from run to run, so
  // the tail is checked on its own.
  std::string prefix = "{\"format\":4,\"class\":{\"id\":" + std::to_string(id) +
                       ",\"name\":\"5c\",\"startYear\":2025,\"secondHalfStart\":1738364400000,"
                       "\"createdAt\":";
  EXPECT_EQ(text.substr(0, prefix.size()), prefix);
  EXPECT_TRUE(text.ends_with(
      "},\"students\":[],\"subjects\":[],\"tracks\":[],\"exams\":[],\"gradeEntries\":[],"
      "\"termGrades\":[],\"lessons\":[],\"lessonEntries\":[]}"))
      << text;
  // Compact output: the class name has no space, so any space would come from the encoder.
  EXPECT_EQ(text.find(' '), std::string::npos);
}

TEST_F(ClassSnapshotTest, CompressedPayloadRoundTripsAndOlderTextPayloadsStillDecode) {
  auto s = addSampleClass();
  const ClassSnapshot captured = capture(*db, s.classId);
  const Bytes payload = captured.encodePayload();
  EXPECT_EQ(ClassSnapshot::decode(payload), captured);
  // The compressed payload begins with four header bytes that set it apart from the JSON text
  // payloads decoded further down.
  EXPECT_EQ(payload.data.substr(0, 4), std::string("\0VRZ", 4));
  EXPECT_LT(payload.data.size(), captured.encode().size());

  // A checkpoint stored by an earlier version: the same rows as format-2 text, uncompressed.
  std::string formatTwo = captured.encode();
  // The text starts with the 11 characters {"format":4, which are replaced so that the same rows
  // read as format-2 text.
  formatTwo.replace(0, 11, "{\"format\":2");
  EXPECT_EQ(ClassSnapshot::decode(formatTwo), captured);
  // The same text written with spaces and another key order still reads through the tree.
  Json tree = Json::parse(formatTwo);
  tree.erase("format");
  // The format key is taken out and set again, and dump(1) adds line breaks and indentation, so
  // decoding must go by keys and not by layout.
  tree["format"] = 2;
  EXPECT_EQ(ClassSnapshot::decode(tree.dump(1)), captured);
}

TEST_F(ClassSnapshotTest, DamagedCompressedPayloadsAreRefused) {
  auto s = addSampleClass();
  const std::string good = capture(*db, s.classId).encodePayload().data;
  // Writes a little-endian 32-bit length into bytes 4 to 7, the header field that states the
  // decompressed length.
  const auto withLength = [&](std::uint32_t length) {
    std::string bytes = good;
    for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<char>((length >> (8 * i)) & 0xff);
    return bytes;
  };
  std::string flipped = good;
  // Flipping bit 0x20 of a byte in the middle damages the compressed stream without touching the
  // header.
  flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x20);
  const std::uint32_t textLength = static_cast<std::uint32_t>(
      capture(*db, s.classId).encode().size());
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"cut in the header", good.substr(0, 6)},
      {"cut in the stream", good.substr(0, good.size() - 5)},
      {"a flipped bit", flipped},
      {"bytes after the stream", good + "x"},
      {"stated length too short", withLength(textLength - 1)},
      {"stated length too long", withLength(textLength + 1)},
      {"stated length beyond the limit", withLength(0xffffffffu)},
  };
  for (const auto& [name, bytes] : cases) {
    // Every case must fail with a runtime_error rather than returning a partial or padded
    // snapshot.
    EXPECT_THROW(ClassSnapshot::decode(bytes), std::runtime_error) << name;
  }
}

// A payload that states the largest length a class may have, with a stream of ten bytes: it
// is refused before anything of that length is allocated (measured in a child process).
TEST(PayloadLengthTest, StatedLengthIsNotAllocatedBeforeTheStreamCanHoldIt) {
  std::string bytes("\0VRZ", 4);
  // States the largest allowed text length, while only ten bytes of stream follow.
  const auto length = static_cast<std::uint32_t>(kMaxPayloadText);
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>((length >> (8 * i)) & 0xff);
  bytes += std::string(10, 'x');
  // The limit check already turns the payload away, since ten bytes cannot expand to the stated
  // length.
  EXPECT_FALSE(payloadWithinLimit(bytes));
  const reliability::ScratchDir dir;
  const auto growth = dir.path() / "growth";
  // Runs the decode in a child process so the memory reading concerns only this call, and sends
  // the result back through a file in the scratch directory.
  const auto outcome = reliability::runInChild(
      [&] {
        rusage before{};
        ::getrusage(RUSAGE_SELF, &before);
        int code = 1;
        try {
          decompressPayload(bytes);
        } catch (const std::runtime_error&) {
          // Exit code 0 only when the decoder refused the payload; a return without an exception
          // counts as failure.
          code = 0;
        }
        rusage after{};
        ::getrusage(RUSAGE_SELF, &after);
        // ru_maxrss is a peak, so the difference is how far this decode raised the child's peak
        // memory.
        reliability::writeBytes(growth, std::to_string(after.ru_maxrss - before.ru_maxrss));
        return code;
      },
      std::chrono::seconds(30));
  EXPECT_TRUE(outcome.exited && outcome.exitCode == 0);
  // In KiB: far below the 90 MB it states.
  EXPECT_LT(std::stol(reliability::readBytes(growth)), 8 * 1024);
}

TEST_F(ClassSnapshotTest, FormatOneGetsFreshAvatarSeeds) {
  const std::string payload =
      R"({"format":1,"class":{"id":4,"name":"6a","startYear":2019,"secondHalfStart":1580511600000,"createdAt":1567296000000},)"
      R"("students":[{"id":1,"classId":4,"firstName":"A","lastName":"B","picture":null,"active":true,"deactivatedAt":null},)"
      R"({"id":2,"classId":4,"firstName":"C","lastName":"D","picture":null,"active":true,"deactivatedAt":null}],)"
      R"("subjects":[],"tracks":[],"exams":[],"gradeEntries":[],"termGrades":[]})";
  // Format 1 has no avatarSeed for its students, so decoding must make one up for each of them.
  ClassSnapshot snapshot = ClassSnapshot::decode(payload);
  ASSERT_EQ(snapshot.students.size(), 2u);
  for (const Student& student : snapshot.students) {
    // Each seed has to be six characters drawn from digits and lowercase letters.
    EXPECT_TRUE(std::regex_match(student.avatarSeed, std::regex("[0-9a-z]{6}")))
        << student.avatarSeed;
  }
  EXPECT_EQ(snapshot.schoolClass.name, "6a");
}

TEST_F(ClassSnapshotTest, RejectsPayloadsItCannotRead) {
  const std::string rest =
      R"("class":{"id":4,"name":"6a","startYear":2019,"secondHalfStart":0,"createdAt":0},)"
      R"("students":[],"subjects":[],"tracks":[],"exams":[],"gradeEntries":[],"termGrades":[]})";
  // A newer format is refused the same way whether it comes as plain text or as a compressed
  // payload.
  for (const Bytes& newer : {Bytes(R"({"format":5,)" + rest),
                             compressPayload(R"({"format":5,)" + rest)}) {
    try {
      ClassSnapshot::decode(newer);
      FAIL() << "format 5 decoded";
    } catch (const UnsupportedCheckpointFormat& e) {
      EXPECT_STREQ(e.what(), "Unknown checkpoint format 5");
    }
  }
  // Format 4 carries the lessons; without them it is broken.
  EXPECT_ANY_THROW(ClassSnapshot::decode(R"({"format":4,)" + rest));
  EXPECT_NO_THROW(ClassSnapshot::decode(R"({"format":2,)" + rest));
  EXPECT_NO_THROW(ClassSnapshot::decode(R"({"format":3,)" + rest));

  const std::vector<std::string> broken = {
      "not json",
      "[1,2]",
      "{" + rest,                                  // no format
      R"({"format":"2",)" + rest,                  // format not an integer
      R"({"format":2,"class":{"id":4},"students":[],"subjects":[],"tracks":[],"exams":[],)"
      R"("gradeEntries":[],"termGrades":[]})",     // class row lacks keys
      R"({"format":2,"class":{"id":4,"name":"6a","startYear":2019,"secondHalfStart":0,)"
      R"("createdAt":0},"students":[],"subjects":[],"exams":[],"gradeEntries":[],)"
      R"("termGrades":[]})",                       // no tracks
      R"({"format":2,"class":{"id":4,"name":"6a","startYear":2019,"secondHalfStart":0,)"
      R"("createdAt":0},"students":{},"subjects":[],"tracks":[],"exams":[],)"
      R"("gradeEntries":[],"termGrades":[]})",     // students not an array
      R"({"format":2,"class":{"id":4,"name":"6a","startYear":2019,"secondHalfStart":0,)"
      R"("createdAt":0},"students":[],"subjects":[],"tracks":[],"exams":[],)"
      R"("gradeEntries":[{"examId":1,"studentId":2,"state":"lost","grade":null,)"
      R"("tendency":0,"points":null}],"termGrades":[]})",  // unknown state
  };
  for (const std::string& text : broken) {
    EXPECT_ANY_THROW(ClassSnapshot::decode(text)) << text;
  }
}

TEST_F(ClassSnapshotTest, InsertIntoPutsTheRowsBackWithTheirIds) {
  auto s = addSampleClass();
  ClassSnapshot before = capture(*db, s.classId);
  // Removing the class also removes its grade entries, as the count that follows shows, so every
  // row of the snapshot is gone before it is put back.
  waitFor(db->write([&](WriteContext& c) { c.removeById<SchoolClass>(s.classId); }));
  EXPECT_EQ(count("SELECT count(*) FROM grade_entries"), 0);

  waitFor(db->write([&](WriteContext& c) { before.insertInto(c); }));
  EXPECT_EQ(capture(*db, s.classId), before);

  // A second insert collides with the rows now there and changes nothing.
  EXPECT_THROW(waitFor(db->write([&](WriteContext& c) { before.insertInto(c); })), SqliteError);
  EXPECT_EQ(count("SELECT count(*) FROM students"), 2);
}

// More ids than one statement may bind: the reads are split and still return every row.
TEST_F(ClassSnapshotTest, CapturesClassesWithMoreExamsThanOneStatementBinds) {
  auto s = addSampleClass();
  waitFor(db->write([&](WriteContext& c) {
    // The 1100 new exams with one grade each push the exam ids past what one statement binds;
    // grades cycle through 1 to 6.
    for (int i = 0; i < 1100; ++i) {
      auto exam = c.insert(ExamPatch{.trackId = s.oral, .name = "T", .date = at(i)});
      c.insert(GradeEntryPatch{.examId = exam,
                               .studentId = s.anna,
                               .state = domain::GradeState::graded,
                               .grade = std::optional(1 + i % 6)});
    }
  }));
  ClassSnapshot snapshot = capture(*db, s.classId);
  // 1100 new exams plus the sample's 2, and 1100 new grade entries plus the sample's 3.
  EXPECT_EQ(snapshot.exams.size(), 1102u);
  EXPECT_EQ(snapshot.gradeEntries.size(), 1103u);
}

}  // namespace
}  // namespace vidaroradi::data::testing
