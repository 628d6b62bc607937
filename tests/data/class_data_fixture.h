/*
 * Builds on DatabaseTest a fixture holding a real database, a CheckpointService whose clock reads
 * a shared seconds counter, and a ClassWriter over both. SetUp opens the database and then creates
 * the service and the writer, which hold it by reference; TearDown destroys them in the reverse
 * order before closing the file. Tests move the clock with setNow, count rows through a separate
 * connection, and create rows with addClass or addSampleClass, which inserts a whole class in one
 * write transaction and returns the new ids in a SampleClass.
 */
#pragma once

// A real database file with a checkpoint service whose clock the test sets, and a small
// class with a row in every table.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "data/checkpoints/checkpoint_service.h"
#include "data/checkpoints/class_writer.h"
#include "data/database/database.h"
#include "data/database/database_fixture.h"
#include "domain/date_time.h"

namespace vidaroradi::data::testing {

// Ids of the sample class's rows.
struct SampleClass {
  // Each id stays 0 until addSampleClass fills it with the id returned by the insert.
  std::int64_t classId = 0;
  std::int64_t anna = 0;  // active
  std::int64_t ben = 0;   // deactivated, with a picture
  std::int64_t maths = 0;
  std::int64_t german = 0;
  std::int64_t written = 0;  // maths, weight 2
  std::int64_t oral = 0;     // maths, weight 1
  std::int64_t essays = 0;   // german
  std::int64_t test1 = 0;    // written, points
  std::int64_t test2 = 0;    // written, direct
};

// Shorthand for a DateTime built from whole epoch seconds.
inline domain::DateTime at(std::int64_t seconds) { return domain::DateTime::fromSeconds(seconds); }

class ClassDataTest : public DatabaseTest {
 protected:
  void SetUp() override {
    db = open();
    // The lambda copies the shared pointer rather than capturing this, so each clock call reads
    // whatever value setNow stored last.
    checkpoints = std::make_unique<CheckpointService>(*db, [now = now_] {
      return domain::DateTime::fromSeconds(now->load());
    });
    // The writer holds the database and the checkpoint service, so it is created last and
    // destroyed first in TearDown.
    writer = std::make_unique<ClassWriter>(*db, *checkpoints);
  }
  void TearDown() override {
    writer.reset();
    checkpoints.reset();
    // The check covers the case where SetUp failed before a database was opened; close is awaited
    // so the file is released before the temporary directory goes away.
    if (db) waitFor(db->close());
    db.reset();
    // The base TearDown drains the main loop so that results posted by finished jobs run before
    // the next test.
    DatabaseTest::TearDown();
  }

  // The time the checkpoint clock reports, in epoch seconds.
  void setNow(std::int64_t seconds) { now_->store(seconds); }

  // queryInt opens its own connection without a key, so this works only while the file is not
  // encrypted.
  std::int64_t count(const std::string& sql) { return queryInt(file(), sql); }
  // An empty kind counts checkpoints of every kind for the class.
  std::int64_t checkpointCount(std::int64_t classId, const std::string& kind = "") {
    std::string sql = "SELECT count(*) FROM checkpoints WHERE class_id = " +
                      std::to_string(classId);
    if (!kind.empty()) sql += " AND kind = '" + kind + "'";
    return count(sql);
  }

  std::int64_t addClass(const std::string& name, int startYear) {
    // Returns the id of the new class once the write has committed.
    return waitFor(db->write([=](WriteContext& c) {
      return c.insert(SchoolClassPatch{.name = name,
                                       .startYear = startYear,
                                       .secondHalfStart = at(1'738'364'400)});
    }));
  }

  SampleClass addSampleClass(const std::string& name = "7b", int startYear = 2024) {
    // All rows go into one transaction, so a failing insert leaves none of the sample class
    // behind.
    return waitFor(db->write([=](WriteContext& c) {
      SampleClass s;
      s.classId = c.insert(SchoolClassPatch{.name = name,
                                            .startYear = startYear,
                                            .secondHalfStart = at(1'738'364'400),
                                            .createdAt = at(1'725'000'000)});
      s.anna = c.insert(StudentPatch{.classId = s.classId,
                                     .firstName = "Anna",
                                     .lastName = "Zander",
                                     .avatarSeed = "a1b2c3"});
      s.ben = c.insert(StudentPatch{.classId = s.classId,
                                    .firstName = "Ben",
                                    .lastName = "Özdemir",
                                    .picture = std::optional<std::string>("ab12.jpg"),
                                    .avatarSeed = "zz9900",
                                    .active = false,
                                    .deactivatedAt = std::optional(at(1'735'000'000))});
      // Mathe has position 1 and Deutsch 0, so ordering by position puts German first although it
      // was inserted later.
      s.maths = c.insert(SubjectPatch{.classId = s.classId, .name = "Mathe", .position = 1});
      s.german = c.insert(SubjectPatch{.classId = s.classId, .name = "Deutsch", .position = 0});
      s.written = c.insert(
          TrackPatch{.subjectId = s.maths, .name = "Schriftlich", .weight = 2.0, .position = 0});
      s.oral = c.insert(
          TrackPatch{.subjectId = s.maths, .name = "Mündlich", .weight = 1.0, .position = 1});
      // Weight and position come from the table defaults.
      s.essays = c.insert(TrackPatch{.subjectId = s.german, .name = "Aufsätze"});
      s.test1 = c.insert(ExamPatch{
          .trackId = s.written,
          .name = "KA 1",
          .date = at(1'730'000'000),
          .mode = domain::GradingMode::points,
          .totalPoints = std::optional(40.0),
          .bounds = std::optional<Bounds>(Bounds{0.92, 0.81, 0.67, 0.5, 0.3}),
          .createdAt = at(1'730'000'100)});
      // Mode, total points and bounds are left out, so the defaults give a direct exam without
      // bounds.
      s.test2 = c.insert(ExamPatch{.trackId = s.written,
                                   .name = "KA 2",
                                   .date = at(1'740'000'000),
                                   .createdAt = at(1'740'000'100)});
      c.insert(GradeEntryPatch{.examId = s.test1,
                               .studentId = s.anna,
                               .state = domain::GradeState::graded,
                               .grade = std::optional(2),
                               .tendency = -1,
                               .points = std::optional(35.5)});
      // Ben is absent from test1, so his entry has no grade and no points.
      c.insert(GradeEntryPatch{
          .examId = s.test1, .studentId = s.ben, .state = domain::GradeState::absent});
      c.insert(GradeEntryPatch{.examId = s.test2,
                               .studentId = s.anna,
                               .state = domain::GradeState::graded,
                               .grade = std::optional(3)});
      c.insert(TermGradePatch{.studentId = s.anna,
                              .subjectId = s.maths,
                              .term = domain::Term::midterm,
                              .grade = 2});
      return s;
    }));
  }

  std::shared_ptr<AppDatabase> db;
  std::unique_ptr<CheckpointService> checkpoints;
  std::unique_ptr<ClassWriter> writer;

 private:
  // The clock starts at 1'750'000'000 seconds; the counter sits behind a shared pointer so that
  // the clock lambda can keep it alive.
  std::shared_ptr<std::atomic<std::int64_t>> now_ =
      std::make_shared<std::atomic<std::int64_t>>(1'750'000'000);
};

}  // namespace vidaroradi::data::testing
