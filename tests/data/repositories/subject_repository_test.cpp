/*
 * Tests SubjectRepository, which manages the subjects of a class and the tracks inside each
 * subject. New rows are placed after the highest position among their siblings. Moving a row
 * reorders the siblings and renumbers them from zero, with equal positions ordered by id. The live
 * list groups tracks under their subject and re-emits on changes to either table. Deletion
 * cascades as the schema defines. Each change takes one session checkpoint for the class that owns
 * the changed row, and unknown ids fail without a checkpoint.
 */
#include "data/repositories/subject_repository.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "data/repositories/repository_fixture.h"

namespace vidaroradi::data::testing {
namespace {

class SubjectRepositoryTest : public RepositoryTest {
 protected:
  void SetUp() override {
    RepositoryTest::SetUp();
    // The repository is given the fixture's class writer, which stores the session checkpoints
    // that the last tests count.
    subjects = std::make_unique<SubjectRepository>(*db, *writer);
    classId = addClass();
  }
  void TearDown() override {
    subjects.reset();
    RepositoryTest::TearDown();
  }

  std::int64_t createSubject(const std::string& name) {
    // Creates the subject in the fixture's class and returns its id.
    return waitFor(subjects->createSubject(classId, name));
  }
  // Name and position of each subject of the class, in list order.
  std::vector<std::pair<std::string, int>> subjectOrder() {
    std::vector<std::pair<std::string, int>> result;
    for (const auto& s : loaded(subjects->watchForClass(classId))) {
      result.emplace_back(s.subject.name, s.subject.position);
    }
    return result;
  }
  void setPosition(std::int64_t subjectId, int position) {
    // Writes a position directly, bypassing the repository, so tests can create gaps or ties.
    directWrite(
        [=](WriteContext& c) { c.updateById(subjectId, SubjectPatch{.position = position}); });
  }

  std::unique_ptr<SubjectRepository> subjects;
  std::int64_t classId = 0;
};

using Order = std::vector<std::pair<std::string, int>>;

TEST_F(SubjectRepositoryTest, NewItemsGoAfterTheHighestPosition) {
  // The first subject starts at position 0, and each new one takes the highest position plus one.
  createSubject("A");
  std::int64_t b = createSubject("B");
  EXPECT_EQ(subjectOrder(), (Order{{"A", 0}, {"B", 1}}));

  setPosition(b, 5);  // as after deletions
  // After B was set to 5, C gets 6. It does not get 2, the number of existing subjects.
  createSubject("C");
  EXPECT_EQ(subjectOrder(), (Order{{"A", 0}, {"B", 5}, {"C", 6}}));

  // Tracks count per subject, not per class.
  waitFor(subjects->createTrack(b, "Schriftlich", 2.0));
  // Mündlich is B's second track, so it gets position 1 and keeps the weight it was given.
  std::int64_t oral = waitFor(subjects->createTrack(b, "Mündlich", 1.0));
  std::int64_t other = waitFor(subjects->createTrack(createSubject("D"), "X", 1.0));
  auto track = [&](std::int64_t id) {
    return *read([id](ReadContext& c) { return c.findById<Track>(id); });
  };
  EXPECT_EQ(track(oral).position, 1);
  EXPECT_EQ(track(oral).weight, 1.0);
  // The first track of subject D starts at 0, even though B already has tracks.
  EXPECT_EQ(track(other).position, 0);
}

TEST_F(SubjectRepositoryTest, MovingRenumbersSiblingsFromZero) {
  std::int64_t a = createSubject("A");
  std::int64_t b = createSubject("B");
  std::int64_t c = createSubject("C");
  setPosition(b, 4);
  setPosition(c, 9);

  // With positions A 0, B 4 and C 9, moving C up swaps it with B. Every subject is then renumbered
  // 0, 1, 2, which closes the gaps.
  waitFor(subjects->moveSubject(c, -1));
  EXPECT_EQ(subjectOrder(), (Order{{"A", 0}, {"C", 1}, {"B", 2}}));

  waitFor(subjects->moveSubject(a, -1));  // the first one up: same order
  EXPECT_EQ(subjectOrder(), (Order{{"A", 0}, {"C", 1}, {"B", 2}}));
  waitFor(subjects->moveSubject(b, +1));  // the last one down: same order
  EXPECT_EQ(subjectOrder(), (Order{{"A", 0}, {"C", 1}, {"B", 2}}));

  // Moving A down one swaps it with its next sibling, C.
  waitFor(subjects->moveSubject(a, +1));
  EXPECT_EQ(subjectOrder(), (Order{{"C", 0}, {"A", 1}, {"B", 2}}));
}

TEST_F(SubjectRepositoryTest, EqualPositionsAreListedAndMovedInIdOrder) {
  std::int64_t a = createSubject("A");
  std::int64_t b = createSubject("B");
  std::int64_t c = createSubject("C");
  // All three subjects share position 3, so their id decides the list order.
  for (auto id : {a, b, c}) setPosition(id, 3);
  EXPECT_EQ(subjectOrder(), (Order{{"A", 3}, {"B", 3}, {"C", 3}}));

  // Moving B down puts it after C, and the three are renumbered from 0.
  waitFor(subjects->moveSubject(b, +1));
  EXPECT_EQ(subjectOrder(), (Order{{"A", 0}, {"C", 1}, {"B", 2}}));
}

TEST_F(SubjectRepositoryTest, MovingTracksStaysWithinTheSubject) {
  std::int64_t maths = createSubject("Mathe");
  std::int64_t german = createSubject("Deutsch");
  // Maths tracks start as Schriftlich 0, Mündlich 1, Tests 2.
  std::int64_t written = waitFor(subjects->createTrack(maths, "Schriftlich", 2));
  waitFor(subjects->createTrack(maths, "Mündlich", 1));
  std::int64_t tests = waitFor(subjects->createTrack(maths, "Tests", 1));
  waitFor(subjects->createTrack(german, "Aufsätze", 1));

  // Tests moves up to give Schriftlich, Tests, Mündlich. Moving Schriftlich down then gives Tests,
  // Schriftlich, Mündlich.
  waitFor(subjects->moveTrack(tests, -1));
  waitFor(subjects->moveTrack(written, +1));
  auto list = loaded(subjects->watchForClass(classId));
  ASSERT_EQ(list.size(), 2u);
  std::vector<std::pair<std::string, int>> mathsTracks;
  for (const auto& t : list[0].tracks) mathsTracks.emplace_back(t.name, t.position);
  EXPECT_EQ(mathsTracks, (Order{{"Tests", 0}, {"Schriftlich", 1}, {"Mündlich", 2}}));
  ASSERT_EQ(list[1].tracks.size(), 1u);
  // German's only track stays at 0; moves in another subject do not affect it.
  EXPECT_EQ(list[1].tracks[0].position, 0);
}

TEST_F(SubjectRepositoryTest, LiveListGroupsTracksAndFollowsBothTables) {
  std::int64_t maths = createSubject("Mathe");
  // Kunst has no tracks and must still be listed. The subjects of class 8a must not appear.
  createSubject("Kunst");  // no tracks
  addClass("8a");
  std::int64_t written = waitFor(subjects->createTrack(maths, "Schriftlich", 3));
  waitFor(subjects->createTrack(maths, "Mündlich", 1));

  auto query = subjects->watchForClass(classId);
  auto list = loaded(query);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].subject.name, "Mathe");
  ASSERT_EQ(list[0].tracks.size(), 2u);
  EXPECT_EQ(list[0].tracks[0].name, "Schriftlich");
  // The weights are 3 and 1, so the total is 4 and Schriftlich's share is 3 / 4 = 0.75.
  EXPECT_DOUBLE_EQ(list[0].totalWeight(), 4);
  EXPECT_DOUBLE_EQ(list[0].share(list[0].tracks[0]), 0.75);
  EXPECT_EQ(list[1].subject.name, "Kunst");
  EXPECT_TRUE(list[1].tracks.empty());
  EXPECT_EQ(list[1].totalWeight(), 0);

  Emissions emissions(query);
  // updateTrack changes name and weight but keeps the track's position.
  waitFor(subjects->updateTrack(written, "Klausuren", 0));
  list = emissions.next();
  EXPECT_EQ(list[0].tracks[0].name, "Klausuren");
  EXPECT_EQ(list[0].tracks[0].position, 0);
  waitFor(subjects->updateTrack(list[0].tracks[1].id, "Mündlich", 0));
  list = emissions.next();
  // With every weight at 0, share returns 0 instead of dividing by a total of zero.
  EXPECT_EQ(list[0].share(list[0].tracks[0]), 0);  // all weights 0

  waitFor(subjects->renameSubject(maths, "Mathematik"));
  // Renaming a subject also emits a new list, which shows the query follows the subjects table
  // too.
  EXPECT_EQ(emissions.next()[0].subject.name, "Mathematik");
}

TEST_F(SubjectRepositoryTest, DeletingCascadesAsTheSchemaSays) {
  std::int64_t maths = createSubject("Mathe");
  std::int64_t written = waitFor(subjects->createTrack(maths, "Schriftlich", 1));
  waitFor(subjects->createTrack(maths, "Mündlich", 1));
  std::int64_t student = addStudent(classId, "Lea", "Groß");
  directWrite([=](WriteContext& c) {
    c.insert(ExamPatch{.trackId = written, .name = "1", .date = seconds(1)});
    c.insert(TermGradePatch{
        .studentId = student, .subjectId = maths, .term = domain::Term::finalTerm, .grade = 3});
  });

  // Deleting a track removes its exams. The term grade stays because it belongs to the subject.
  waitFor(subjects->deleteTrack(written));
  EXPECT_EQ(count("SELECT count(*) FROM tracks"), 1);
  EXPECT_EQ(count("SELECT count(*) FROM exams"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM term_grades"), 1);

  // Deleting the subject removes its remaining track and its term grades.
  waitFor(subjects->deleteSubject(maths));
  EXPECT_EQ(count("SELECT count(*) FROM subjects"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM tracks"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM term_grades"), 0);
}

TEST_F(SubjectRepositoryTest, EveryChangeGoesThroughTheWriterOfTheSubjectsClass) {
  std::int64_t otherClass = addClass("8a");
  // The subject and track are created directly in class 8a, so no checkpoint exists before the
  // repository call.
  std::int64_t maths = directWrite([=](WriteContext& c) {
    return c.insert(SubjectPatch{.classId = otherClass, .name = "Mathe"});
  });
  std::int64_t track = directWrite([=](WriteContext& c) {
    return c.insert(TrackPatch{.subjectId = maths, .name = "Schriftlich"});
  });

  // Moving a track checkpoints the class that owns its subject, not the fixture's class.
  waitFor(subjects->moveTrack(track, 1));
  EXPECT_EQ(sessionStarts(otherClass), 1);
  EXPECT_EQ(sessionStarts(classId), 0);
  waitFor(subjects->renameSubject(maths, "M"));
  waitFor(subjects->deleteTrack(track));
  // The later rename and deletion in 8a add no second checkpoint.
  EXPECT_EQ(sessionStarts(otherClass), 1);

  createSubject("Kunst");
  // Creating a subject in the fixture's class takes that class's first checkpoint.
  EXPECT_EQ(sessionStarts(classId), 1);
}

TEST_F(SubjectRepositoryTest, MissingRowsFailWithoutCheckpoint) {
  // All tasks are created before any of them is awaited, and each must fail with
  // NoSuchElementError.
  std::vector<Task<void>> tasks;
  tasks.push_back(subjects->renameSubject(999, "X"));
  tasks.push_back(subjects->moveSubject(999, 1));
  tasks.push_back(subjects->deleteSubject(999));
  tasks.push_back(subjects->updateTrack(999, "X", 1));
  tasks.push_back(subjects->moveTrack(999, 1));
  tasks.push_back(subjects->deleteTrack(999));
  for (auto& task : tasks) EXPECT_THROW(waitFor(task), NoSuchElementError);
  // Creating a track fails the same way when the subject does not exist.
  EXPECT_THROW(waitFor(subjects->createTrack(999, "X", 1)), NoSuchElementError);
  EXPECT_EQ(count("SELECT count(*) FROM checkpoints"), 0);
}

}  // namespace
}  // namespace vidaroradi::data::testing
