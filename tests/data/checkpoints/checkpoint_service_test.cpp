// Checkpoints: retention of the automatic ones, the two lists, restore and its undo.

#include <gtest/gtest.h>

#include <stdexcept>

#include "data/checkpoints/class_snapshot.h"
#include "data/class_data_fixture.h"
#include "data/live_value.h"
#include "data/repositories/checkpoint_repository.h"
#include "data/repositories/class_repository.h"
#include "domain/class_limits.h"

namespace vidaroradi::data::testing {
namespace {

using domain::CheckpointKind;

// Adds the checkpoint and class repositories to the class-data fixture; each test reaches
// checkpoints either through these repositories or directly through the fixture's checkpoints and
// writer.
class CheckpointTest : public ClassDataTest {
 protected:
  void SetUp() override {
    ClassDataTest::SetUp();
    // Built only after the base SetUp, because both are constructed from the fixture's
    // checkpoints, writer and db.
    repository = std::make_unique<CheckpointRepository>(*checkpoints, *writer);
    classes = std::make_unique<ClassRepository>(*db, *writer, *checkpoints);
  }
  void TearDown() override {
    // Both are dropped before the base TearDown, so they never outlive the objects they were built
    // from.
    repository.reset();
    classes.reset();
    ClassDataTest::TearDown();
  }

  // Waits for the checkpoint task and returns the new checkpoint's id, which the tests compare
  // against the lists they read back.
  std::int64_t create(std::int64_t classId, CheckpointKind kind) {
    return waitFor(checkpoints->create(classId, kind));
  }
  // Reads one class's checkpoint ids in ascending id order, which the pruning tests treat as
  // storing order, whatever the stored timestamps say.
  std::vector<std::int64_t> ids(std::int64_t classId) {
    return waitFor(db->read([=](ReadContext& c) {
      std::vector<std::int64_t> result;
      for (const auto& row : c.select<Checkpoint>("WHERE \"class_id\" = ? ORDER BY \"id\"", classId)) {
        result.push_back(row.id);
      }
      return result;
    }));
  }
  ClassSnapshot capture(std::int64_t classId) {
    return waitFor(ClassSnapshot::capture(*db, classId));
  }
  // Goes through the writer rather than the database, so the change passes the write gate and may
  // take a sessionStart checkpoint first.
  void renameStudent(std::int64_t classId, std::int64_t studentId, const std::string& name) {
    waitFor(writer->write(classId, [=](WriteContext& c) {
      c.updateById(studentId, StudentPatch{.firstName = name});
    }));
  }

  std::unique_ptr<CheckpointRepository> repository;
  std::unique_ptr<ClassRepository> classes;
};

TEST_F(CheckpointTest, KeepsTheNewestThirtyAutomaticCheckpointsAndEveryManualOne) {
  auto s = addSampleClass();
  setNow(1'000);
  auto manual = create(s.classId, CheckpointKind::manual);
  std::vector<std::int64_t> automatic;
  // Every third checkpoint is beforeRestore (i = 0, 3, …, 27 gives 10) and the other 20 are
  // sessionStart: 30 automatic ones in all, which is exactly the number kept.
  for (int i = 0; i < 30; ++i) {
    setNow(2'000 + i);
    automatic.push_back(create(s.classId, i % 3 == 0 ? CheckpointKind::beforeRestore
                                                     : CheckpointKind::sessionStart));
  }
  // 30 automatic plus 1 manual; nothing has been pruned yet because the automatic count has not
  // gone past thirty.
  EXPECT_EQ(checkpointCount(s.classId), 31);

  setNow(5'000);
  // This is the 31st automatic checkpoint, so one automatic checkpoint has to go while the manual
  // one stays.
  auto newest = create(s.classId, CheckpointKind::beforeDelete);
  auto left = ids(s.classId);
  EXPECT_EQ(left.size(), 31u);
  EXPECT_EQ(std::count(left.begin(), left.end(), automatic.front()), 0);  // oldest went
  EXPECT_EQ(std::count(left.begin(), left.end(), manual), 1);
  EXPECT_EQ(std::count(left.begin(), left.end(), newest), 1);

  // Another class's checkpoints are not counted.
  auto other = addClass("8a", 2024);
  // The other class's checkpoint would push the total to 32 if pruning or counting mixed the
  // classes.
  create(other, CheckpointKind::sessionStart);
  EXPECT_EQ(checkpointCount(s.classId), 31);
}

TEST_F(CheckpointTest, CheckpointsOfTheSameSecondArePrunedByIdOldestFirst) {
  auto id = addClass("5c", 2025);
  setNow(7'000);
  std::vector<std::int64_t> created;
  // All 32 share one timestamp, so the time cannot order them; the ids must. The two lowest ids
  // are the ones pruned, leaving created[2..31].
  for (int i = 0; i < 32; ++i) created.push_back(create(id, CheckpointKind::sessionStart));
  auto left = ids(id);
  EXPECT_EQ(left, std::vector<std::int64_t>(created.begin() + 2, created.end()));
}

TEST_F(CheckpointTest, PruningGoesByStoringOrderSoACheckpointDatedBeforeTheOthersStays) {
  // 30 automatic checkpoints from a machine whose clock ran ahead; then the clock here is
  // years behind them.
  auto s = addSampleClass();
  std::vector<std::int64_t> ahead;
  for (int i = 0; i < 30; ++i) {
    setNow(2'000'000'000 + i);
    ahead.push_back(create(s.classId, CheckpointKind::sessionStart));
  }
  // The clock now reads years before every stored checkpoint, so pruning by date would drop the
  // checkpoint about to be taken.
  setNow(1'750'000'000);
  renameStudent(s.classId, s.anna, "Anne");  // the first change of this run
  const auto afterChange = ids(s.classId);
  ASSERT_EQ(afterChange.size(), 30u);
  EXPECT_EQ(afterChange.front(), ahead[1]) << "the first one stored went";
  const std::int64_t sessionStart = afterChange.back();
  // The new sessionStart gets an id above all the others, even though its date is earlier than
  // theirs.
  EXPECT_GT(sessionStart, ahead.back());

  const auto beforeDelete = create(s.classId, CheckpointKind::beforeDelete);
  // The beforeDelete pushes the count past thirty again, so ahead[1] goes next: ahead[2..29], then
  // the sessionStart, then the beforeDelete.
  std::vector<std::int64_t> expected(ahead.begin() + 2, ahead.end());
  expected.push_back(sessionStart);
  expected.push_back(beforeDelete);
  EXPECT_EQ(ids(s.classId), expected);
}

TEST_F(CheckpointTest, CheckpointOfAMissingClassStoresNothing) {
  // Class 99 was never added, so creating a checkpoint for it fails, and the count that follows
  // shows no row was left behind.
  EXPECT_THROW(create(99, CheckpointKind::manual), std::out_of_range);
  EXPECT_EQ(count("SELECT count(*) FROM checkpoints"), 0);
}

TEST_F(CheckpointTest, ManualLabelsAreTrimmedAndBlankOnesDropped) {
  auto id = addClass("5c", 2025);
  struct Case {
    std::string typed;
    std::optional<std::string> stored;
  };
  for (const Case& c : {Case{"  Vor der Zeugniskonferenz \t", "Vor der Zeugniskonferenz"},
                        Case{"   ", std::nullopt}, Case{"", std::nullopt},
                        Case{"\u00a0Ende\u2009", "Ende"}}) {
    auto checkpoint = waitFor(repository->createManual(id, c.typed));
    auto row = waitFor(db->read([=](ReadContext& r) { return *r.findById<Checkpoint>(checkpoint); }));
    EXPECT_EQ(row.label, c.stored) << c.typed;
    EXPECT_EQ(row.kind, CheckpointKind::manual);
  }
  // Creating a manual checkpoint does not mark the class covered, so the class's next change still
  // takes its own sessionStart.
  EXPECT_FALSE(writer->isCovered(id));
}

TEST_F(CheckpointTest, ListsTheClassesCheckpointsNewestFirst) {
  auto s = addSampleClass();
  // The list is a live query that updates asynchronously; the waitUntil calls below give it time
  // to catch up after each write.
  LiveValue<CheckpointList> list(repository->watchForClass(s.classId));
  EXPECT_TRUE(list.value().empty());

  setNow(3'000);
  auto a = create(s.classId, CheckpointKind::sessionStart);
  setNow(4'000);
  auto b = waitFor(repository->createManual(s.classId, "Zwischenstand"));
  // The clock is set back so that c shares a's second. That tests the tie-break, while b at 4'000
  // sorts first.
  setNow(3'000);
  auto c = create(s.classId, CheckpointKind::beforeRestore);
  waitUntil([&] { return list.value().size() == 3; });

  const CheckpointList& infos = list.value();
  EXPECT_EQ(infos[0].id, b);
  EXPECT_EQ(infos[1].id, c);  // same second as a, larger id
  EXPECT_EQ(infos[2].id, a);
  // Each list entry also carries the class's name and start year next to the checkpoint fields.
  EXPECT_EQ(infos[0], (CheckpointInfo{.id = b,
                                      .classId = s.classId,
                                      .className = "7b",
                                      .startYear = 2024,
                                      .createdAt = at(4'000),
                                      .kind = CheckpointKind::manual,
                                      .label = "Zwischenstand"}));

  waitFor(repository->remove(a));
  waitUntil([&] { return list.value().size() == 2; });
  EXPECT_NO_THROW(waitFor(repository->remove(a)));  // already gone: nothing to do
}

TEST_F(CheckpointTest, DeletedClassIsListedOnceByItsNewestCheckpointAndComesBack) {
  auto s = addSampleClass();
  auto kept = addClass("8a", 2024);
  create(kept, CheckpointKind::manual);
  setNow(1'000);
  create(s.classId, CheckpointKind::sessionStart);
  setNow(2'000);
  create(s.classId, CheckpointKind::manual);
  // Captured before the delete, so the restore can be compared row for row with the class as it
  // was.
  ClassSnapshot before = capture(s.classId);
  LiveValue<CheckpointList> deleted(repository->watchDeletedClasses());
  EXPECT_TRUE(deleted.value().empty());

  setNow(3'000);
  // Deleting the class through the class repository takes a beforeDelete checkpoint at 3'000; the
  // class then shows up in the deleted list.
  waitFor(classes->remove(s.classId));
  waitUntil([&] { return deleted.value().size() == 1; });
  EXPECT_EQ(deleted.value()[0].kind, CheckpointKind::beforeDelete);
  EXPECT_EQ(deleted.value()[0].createdAt, at(3'000));
  EXPECT_EQ(count("SELECT count(*) FROM students"), 0);
  // Three checkpoints: the sessionStart, the manual one and the beforeDelete. The class's rows are
  // gone, but its checkpoints are kept.
  EXPECT_EQ(checkpointCount(s.classId), 3);

  auto restored = waitFor(repository->restore(deleted.value()[0].id));
  // The restored class gets back its old id, because the snapshot puts its rows back with their
  // stored ids.
  EXPECT_EQ(restored, s.classId);
  waitUntil([&] { return deleted.value().empty(); });
  EXPECT_EQ(capture(s.classId), before);
  EXPECT_EQ(checkpointCount(s.classId, "beforeRestore"), 0);  // nothing existed to keep

  // The restored class is covered: its next change takes no sessionStart checkpoint.
  renameStudent(s.classId, s.anna, "Anne");
  // The only sessionStart is still the one created directly earlier in this test; the rename added
  // none.
  EXPECT_EQ(checkpointCount(s.classId, "sessionStart"), 1);
}

TEST_F(CheckpointTest, RestoringAnExistingClassKeepsItsStateAsBeforeRestoreWhichUndoesIt) {
  auto s = addSampleClass();
  ClassSnapshot original = capture(s.classId);
  // The sessionStart holds the original state; the grade removal that follows is covered by it and
  // takes no further checkpoint.
  renameStudent(s.classId, s.anna, "Anne");  // takes the sessionStart checkpoint
  waitFor(writer->write(s.classId, [&](WriteContext& c) {
    c.remove<GradeEntry>("\"exam_id\" = ?", s.test1);
  }));
  ClassSnapshot changed = capture(s.classId);
  auto sessionStart = waitFor(db->read([&](ReadContext& c) {
    return c.selectOne<Checkpoint>("WHERE \"kind\" = 'sessionStart'")->id;
  }));

  // Restoring an existing class first stores its current, changed state as a beforeRestore, then
  // puts the original back.
  EXPECT_EQ(waitFor(repository->restore(sessionStart)), s.classId);
  EXPECT_EQ(capture(s.classId), original);
  auto beforeRestore = waitFor(db->read([&](ReadContext& c) {
    return *c.selectOne<Checkpoint>("WHERE \"kind\" = 'beforeRestore'");
  }));
  EXPECT_EQ(ClassSnapshot::decode(beforeRestore.payload), changed);

  waitFor(repository->restore(beforeRestore.id));
  EXPECT_EQ(capture(s.classId), changed);
  // Undoing through the beforeRestore is itself a restore, so it stores one more beforeRestore of
  // the state it replaces.
  EXPECT_EQ(checkpointCount(s.classId, "beforeRestore"), 2);
}

TEST_F(CheckpointTest, FailedRestoreChangesNothing) {
  auto s = addSampleClass();
  ClassSnapshot before = capture(s.classId);
  auto unreadable = waitFor(db->write([&](WriteContext& c) {
    std::string payload = before.encode();
    // The text encoding starts with the format-4 key; the 10-character "format":4 is swapped for
    // format 5 so the payload still parses but names a format the decoder refuses.
    payload.replace(payload.find("\"format\":4"), 10, "\"format\":5");
    return c.insert(CheckpointPatch{.classId = s.classId,
                                    .className = "7b",
                                    .startYear = 2024,
                                    .createdAt = at(1),
                                    .kind = CheckpointKind::manual,
                                    .payload = payload});
  }));
  try {
    waitFor(repository->restore(unreadable));
    FAIL() << "restored a format-4 payload";
  } catch (const UnsupportedCheckpointFormat& e) {
    EXPECT_STREQ(e.what(), "Unknown checkpoint format 5");
  }
  // An id one past the checkpoint just stored names no checkpoint, and restoring it fails with
  // out_of_range.
  EXPECT_THROW(waitFor(repository->restore(unreadable + 1)), std::out_of_range);
  EXPECT_EQ(capture(s.classId), before);
  // Only the unreadable checkpoint is there: a failed restore stores no beforeRestore and leaves
  // the class uncovered.
  EXPECT_EQ(checkpointCount(s.classId), 1);
  EXPECT_FALSE(writer->isCovered(s.classId));
}

// A checkpoint from somebody else's backup: each payload decodes, but is no snapshot the
// program takes. Restoring it changes nothing.
TEST_F(CheckpointTest, RestoreRefusesSnapshotsTheProgramNeverTakes) {
  auto s = addSampleClass();
  auto other = addSampleClass();
  const ClassSnapshot before = capture(s.classId);
  const ClassSnapshot ofOther = capture(other.classId);
  // Copies the untouched snapshot and applies one change to the copy, so each case differs from a
  // valid capture in a single way.
  const auto changed = [&](auto change) {
    ClassSnapshot snapshot = before;
    change(snapshot);
    return snapshot;
  };
  const std::vector<std::pair<std::string, ClassSnapshot>> cases{
      {"a 1 MB name", changed([](ClassSnapshot& x) { x.students[0].lastName = std::string(1 << 20, 'W'); })},
      {"a grade 9", changed([](ClassSnapshot& x) { x.gradeEntries[0].grade = 9; })},
      {"a weight of 1e308", changed([](ClassSnapshot& x) { x.tracks[0].weight = 1e308; })},
      {"501 students", changed([](ClassSnapshot& x) {
         // Clones the first student until the count is one past ClassLimits::students; the ids
         // from 1'000'000 upward keep the clones from colliding with each other.
         for (int i = 0; x.students.size() <= domain::ClassLimits::students; ++i) {
           Student extra = x.students[0];
           extra.id = 1'000'000 + i;
           x.students.push_back(extra);
         }
       })},
      {"a student of the other class", changed([&](ClassSnapshot& x) { x.students.push_back(ofOther.students[0]); })},
      {"another class than it is listed for", ofOther},
  };
  for (const auto& [name, snapshot] : cases) {
    SCOPED_TRACE(name);
    // Each case is stored as a checkpoint of class s, so the last case carries the other class's
    // rows under a listing for s.
    auto id = waitFor(db->write([&, &snapshot = snapshot](WriteContext& c) {
      return c.insert(CheckpointPatch{.classId = s.classId,
                                      .className = "7b",
                                      .startYear = 2024,
                                      .createdAt = at(1),
                                      .kind = CheckpointKind::manual,
                                      .payload = snapshot.encode()});
    }));
    // Every case decodes but is refused with invalid_argument; the class and the other class must
    // both be left as they were.
    EXPECT_THROW(waitFor(repository->restore(id)), std::invalid_argument);
    EXPECT_EQ(capture(s.classId), before);
    EXPECT_EQ(capture(other.classId), ofOther);
  }
}

}  // namespace
}  // namespace vidaroradi::data::testing
