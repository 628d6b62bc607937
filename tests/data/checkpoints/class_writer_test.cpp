// The write gate: one sessionStart checkpoint before the first committed change of a class
// in a run, in the same transaction as the change.

#include <gtest/gtest.h>

#include <stdexcept>

#include "data/checkpoints/class_snapshot.h"
#include "data/class_data_fixture.h"

namespace vidaroradi::data::testing {
namespace {

// Its helpers return the write tasks unawaited, so a test can queue several writes before any of
// them runs.
class ClassWriterTest : public ClassDataTest {
 protected:
  Task<void> rename(std::int64_t classId, const std::string& name) {
    return writer->write(classId, [=](WriteContext& c) {
      c.updateById(classId, SchoolClassPatch{.name = name});
    });
  }
  // Changes the name, then throws inside the action, so the transaction has to roll back the
  // change together with any checkpoint taken for it.
  Task<void> failingChange(std::int64_t classId) {
    return writer->write(classId, [=](WriteContext& c) {
      c.updateById(classId, SchoolClassPatch{.name = "never"});
      throw std::invalid_argument("Invalid argument grade: 7");
    });
  }
  std::string className(std::int64_t classId) {
    return waitFor(db->read([=](ReadContext& c) { return c.findById<SchoolClass>(classId)->name; }));
  }
};

TEST_F(ClassWriterTest, TakesOneSessionStartPerClassBeforeItsFirstChange) {
  auto a = addSampleClass("7a");
  auto b = addClass("8b", 2024);

  waitFor(rename(a.classId, "7a neu"));
  // A second change in the same run finds the class covered and takes no second checkpoint.
  waitFor(rename(a.classId, "7a neuer"));
  EXPECT_EQ(checkpointCount(a.classId, "sessionStart"), 1);
  EXPECT_EQ(checkpointCount(b), 0);

  waitFor(rename(b, "8b neu"));
  EXPECT_EQ(checkpointCount(b, "sessionStart"), 1);
  EXPECT_EQ(checkpointCount(a.classId), 1);

  // The checkpoint holds the state before the first change.
  auto payload = waitFor(db->read([&](ReadContext& c) {
    return c.selectOne<Checkpoint>("WHERE \"class_id\" = ?", a.classId)->payload;
  }));
  EXPECT_EQ(ClassSnapshot::decode(payload).schoolClass.name, "7a");
  EXPECT_TRUE(writer->isCovered(a.classId));
}

TEST_F(ClassWriterTest, ReturnsTheActionsValue) {
  auto s = addSampleClass();
  std::int64_t id = waitFor(writer->write(s.classId, [&](WriteContext& c) {
    return c.insert(StudentPatch{.classId = s.classId, .firstName = "C", .lastName = "D"});
  }));
  EXPECT_EQ(count("SELECT count(*) FROM students WHERE id = " + std::to_string(id)), 1);
  // The result type can also be given explicitly as a template argument.
  int explicitType = waitFor(writer->write<int>(s.classId, [](WriteContext&) { return 42; }));
  EXPECT_EQ(explicitType, 42);
}

TEST_F(ClassWriterTest, FailedChangeLeavesNoCheckpointAndTheClassUncovered) {
  auto s = addSampleClass();
  EXPECT_THROW(waitFor(failingChange(s.classId)), std::invalid_argument);
  EXPECT_EQ(checkpointCount(s.classId), 0);
  // The rename made before the throw is rolled back, so the name is still the sample's "7b".
  EXPECT_EQ(className(s.classId), "7b");
  EXPECT_FALSE(writer->isCovered(s.classId));

  // The class is still uncovered, so this first successful change takes the sessionStart.
  waitFor(rename(s.classId, "7c"));
  EXPECT_EQ(checkpointCount(s.classId, "sessionStart"), 1);
}

TEST_F(ClassWriterTest, ChangeOfAMissingClassFailsBeforeWritingAnything) {
  auto s = addSampleClass();
  const std::int64_t missing = s.classId + 100;
  EXPECT_THROW(waitFor(writer->write(missing, [&](WriteContext& c) {
                 // The insert targets an existing class, so it would succeed; the write fails only
                 // because the class it is gated on does not exist.
                 c.insert(StudentPatch{.classId = s.classId, .firstName = "X", .lastName = "Y"});
               })),
               std::out_of_range);
  EXPECT_EQ(count("SELECT count(*) FROM students"), 2);
  EXPECT_EQ(count("SELECT count(*) FROM checkpoints"), 0);
}

TEST_F(ClassWriterTest, MarkedClassTakesNoCheckpoint) {
  auto id = addClass("5c", 2025);
  // Marking the class covered by hand skips the checkpoint for its next change.
  writer->markCovered(id);
  EXPECT_TRUE(writer->isCovered(id));
  waitFor(rename(id, "5d"));
  EXPECT_EQ(checkpointCount(id), 0);
}

// Both writes are queued before the first has run. The first fails, so its checkpoint is
// rolled back: the second must take the checkpoint itself.
TEST_F(ClassWriterTest, WriteQueuedBehindAFailingOneTakesTheCheckpoint) {
  auto s = addSampleClass();
  Task<void> first = failingChange(s.classId);
  Task<void> second = rename(s.classId, "7z");
  EXPECT_THROW(waitFor(std::move(first)), std::invalid_argument);
  waitFor(std::move(second));
  EXPECT_EQ(checkpointCount(s.classId, "sessionStart"), 1);
  EXPECT_EQ(className(s.classId), "7z");
  EXPECT_TRUE(writer->isCovered(s.classId));
}

// The same when the action succeeds but COMMIT fails (a deferred foreign-key violation).
TEST_F(ClassWriterTest, WriteQueuedBehindAFailedCommitTakesTheCheckpoint) {
  auto s = addSampleClass();
  Task<void> first = writer->write(s.classId, [&](WriteContext& c) {
    c.connection().exec("PRAGMA defer_foreign_keys = ON");
    // With foreign keys deferred, the insert of a student for a missing class succeeds inside the
    // action and fails only at COMMIT.
    c.insert(StudentPatch{.classId = s.classId + 999, .firstName = "X", .lastName = "Y"});
  });
  Task<void> second = rename(s.classId, "7z");
  EXPECT_THROW(waitFor(std::move(first)), SqliteError);
  waitFor(std::move(second));
  EXPECT_EQ(checkpointCount(s.classId, "sessionStart"), 1);
  auto payload = waitFor(db->read([&](ReadContext& c) {
    return c.selectOne<Checkpoint>("WHERE \"class_id\" = ?", s.classId)->payload;
  }));
  // The checkpoint taken by the second write holds the state before its rename, and nothing from
  // the failed first write.
  EXPECT_EQ(ClassSnapshot::decode(payload).schoolClass.name, "7b");
}

// Queued behind a successful first write, the second sees the class as covered.
TEST_F(ClassWriterTest, WriteQueuedBehindASuccessfulOneTakesNoCheckpoint) {
  auto s = addSampleClass();
  Task<void> first = rename(s.classId, "7x");
  Task<void> second = rename(s.classId, "7y");
  waitFor(std::move(first));
  waitFor(std::move(second));
  // Only the first write takes a checkpoint.
  EXPECT_EQ(checkpointCount(s.classId), 1);
}

}  // namespace
}  // namespace vidaroradi::data::testing
