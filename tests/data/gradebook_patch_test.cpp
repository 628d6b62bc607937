// The live gradebook brought up to date after every kind of write: patched with the rows of
// the changed exam or subject after the writes a teacher makes while typing, loaded anew
// after the others; either way equal to a gradebook loaded afresh from the database.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/class_data_fixture.h"
#include "data/gradebook.h"
#include "data/live_value.h"
#include "data/repositories/class_repository.h"
#include "data/repositories/exam_repository.h"
#include "data/repositories/student_repository.h"
#include "data/repositories/subject_repository.h"

namespace vidaroradi::data::testing {
namespace {

using domain::Grade;
using domain::Tendency;
using domain::Term;

// Adds the four repositories on top of ClassDataTest's database, writer and checkpoints. Students
// and exams get a clock that always returns the same time.
class GradebookPatchTest : public ClassDataTest {
 protected:
  void SetUp() override {
    ClassDataTest::SetUp();
    const Clock clock = [] { return at(1'750'000'000); };
    classes = std::make_unique<ClassRepository>(*db, *writer, *checkpoints);
    students = std::make_unique<StudentRepository>(*db, *writer, clock);
    subjects = std::make_unique<SubjectRepository>(*db, *writer);
    exams = std::make_unique<ExamRepository>(*db, *writer, clock);
  }
  void TearDown() override {
    // The repositories are released first, in reverse order of creation, before the base fixture
    // tears down the objects they were built from.
    exams.reset();
    subjects.reset();
    students.reset();
    classes.reset();
    ClassDataTest::TearDown();
  }

  // A separate read of the database. waitFor blocks until the load finishes, giving the reference
  // result that the live gradebook must equal.
  GradebookRef freshlyLoaded(std::int64_t classId) {
    return waitFor(db->read([classId](ReadContext& c) { return loadGradebook(c, classId); }));
  }

  std::unique_ptr<ClassRepository> classes;
  std::unique_ptr<StudentRepository> students;
  std::unique_ptr<SubjectRepository> subjects;
  std::unique_ptr<ExamRepository> exams;
};

// patched means a new gradebook that shares the students rows with the old one. reloaded means new
// students rows. unchanged means the very same gradebook object.
enum class Expect { patched, reloaded, unchanged };

struct WriteKind {
  std::string name;
  Expect expect;
  // Receives the watched class and a second class, and returns the task that performs the write.
  std::function<Task<void>(const SampleClass&, const SampleClass& other)> write;
};

TEST_F(GradebookPatchTest, EveryKindOfWriteLeavesTheGradebookEqualToAFreshLoad) {
  const SampleClass s = addSampleClass("7b");
  // A second class gives the writes that must leave the watched gradebook alone a place to go.
  const SampleClass other = addSampleClass("8a");
  auto g = [](int value, Tendency tendency = Tendency::none) {
    return std::optional(Grade{value, tendency});
  };
  // In this order, each on the state the ones before left.
  const std::vector<WriteKind> kinds = {
      {"grade typed", Expect::patched,
       [&](auto& c, auto&) { return exams->setGrade(c.test2, c.ben, g(2, Tendency::minus)); }},
      {"grade overwritten", Expect::patched,
       [&](auto& c, auto&) { return exams->setGrade(c.test2, c.anna, g(5)); }},
      {"grade cleared", Expect::patched,
       [&](auto& c, auto&) { return exams->setGrade(c.test2, c.anna, std::nullopt); }},
      {"points typed", Expect::patched,
       [&](auto& c, auto&) { return exams->setPoints(c.test1, c.anna, 12.5); }},
      {"points cleared", Expect::patched,
       [&](auto& c, auto&) { return exams->setPoints(c.test1, c.anna, std::nullopt); }},
      {"marked absent", Expect::patched,
       [&](auto& c, auto&) { return exams->setAbsent(c.test2, c.anna, true); }},
      {"present again", Expect::patched,
       [&](auto& c, auto&) { return exams->setAbsent(c.test1, c.ben, false); }},
      {"term grade stored", Expect::patched,
       [&](auto& c, auto&) {
         return exams->setTermGrade(c.classId, c.ben, c.german, Term::finalTerm, 4);
       }},
      {"term grade replaced", Expect::patched,
       [&](auto& c, auto&) {
         return exams->setTermGrade(c.classId, c.anna, c.maths, Term::midterm, 1);
       }},
      {"term grade removed", Expect::patched,
       [&](auto& c, auto&) {
         return exams->setTermGrade(c.classId, c.anna, c.maths, Term::midterm, std::nullopt);
       }},
      {"grade in another class", Expect::unchanged,
       [&](auto&, auto& o) { return exams->setGrade(o.test2, o.anna, g(1)); }},
      {"term grade in another class", Expect::unchanged,
       [&](auto&, auto& o) {
         return exams->setTermGrade(o.classId, o.anna, o.german, Term::midterm, 2);
       }},
      {"grading key changed", Expect::reloaded,
       [&](auto& c, auto&) {
         return exams->setDistribution(c.test1, {0.9, 0.8, 0.6, 0.4, 0.2}, 30);
       }},
      {"switched to direct", Expect::reloaded,
       [&](auto& c, auto&) { return exams->switchToDirect(c.test1); }},
      {"switched to points", Expect::reloaded,
       [&](auto& c, auto&) { return exams->switchToPoints(c.test2, 20); }},
      {"exam created", Expect::reloaded,
       [&](auto& c, auto&) -> Task<void> {
         // Declared to return Task<void> and awaiting create, so whatever create's task yields is
         // dropped and the lambda fits WriteKind::write.
         co_await exams->create(c.oral, at(1'731'000'000), "Abfrage");
       }},
      {"exam changed", Expect::reloaded,
       [&](auto& c, auto&) { return exams->update(c.test2, at(1'700'000'000), "KA 2a"); }},
      {"exam deleted", Expect::reloaded,
       [&](auto& c, auto&) { return exams->remove(c.test1); }},
      {"student added", Expect::reloaded,
       [&](auto& c, auto&) -> Task<void> {
         co_await students->create(c.classId, "q1w2e3", "Cem", "Acar", std::nullopt);
       }},
      {"student renamed", Expect::reloaded,
       [&](auto& c, auto&) {
         return students->update(c.anna, "a1b2c3", "Anna", "Adler", std::nullopt);
       }},
      {"student deactivated", Expect::reloaded,
       [&](auto& c, auto&) { return students->setActive(c.anna, false); }},
      {"student deleted", Expect::reloaded,
       [&](auto& c, auto&) { return students->remove(c.ben); }},
      {"subject renamed", Expect::reloaded,
       [&](auto& c, auto&) { return subjects->renameSubject(c.german, "Deutsch LK"); }},
      {"subject moved", Expect::reloaded,
       [&](auto& c, auto&) { return subjects->moveSubject(c.maths, -1); }},
      {"track changed", Expect::reloaded,
       [&](auto& c, auto&) { return subjects->updateTrack(c.oral, "Mündlich", 3.0); }},
      {"track deleted", Expect::reloaded,
       [&](auto& c, auto&) { return subjects->deleteTrack(c.oral); }},
      {"subject deleted", Expect::reloaded,
       [&](auto& c, auto&) { return subjects->deleteSubject(c.german); }},
      {"class changed", Expect::reloaded,
       [&](auto& c, auto&) { return classes->update(c.classId, "7c", at(1'739'000'000), 2024); }},
  };

  // deliveries() counts the values the watch has handed over; the loop uses it to know that a
  // write has been seen.
  LiveValue<GradebookRef> live(watchGradebook(*db, s.classId));
  for (const WriteKind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    const GradebookRef before = live.value();
    const int seen = live.deliveries();
    waitFor(kind.write(s, other));
    // Every kind of write, including those to the other class, must raise the delivery count. For
    // the unchanged ones, the value delivered is the same pointer as before.
    waitUntil([&] { return live.deliveries() > seen; });
    // settle() runs before the value is read, so after is taken once the watch has finished with
    // this write.
    settle();
    const GradebookRef after = live.value();
    ASSERT_TRUE(after);
    // Compares content, so after must match a fresh load whether it was patched or reloaded.
    EXPECT_TRUE(*after == *freshlyLoaded(s.classId));
    switch (kind.expect) {
      case Expect::patched:
        EXPECT_NE(after, before);
        // The rows that only a full load changes are shared, not read again.
        EXPECT_EQ(&after->students(), &before->students());
        // Each patched kind changes a grade, points, an absence or a term grade, so the content
        // must differ from before.
        EXPECT_FALSE(*after == *before);
        break;
      case Expect::unchanged:
        EXPECT_EQ(after, before);
        break;
      case Expect::reloaded:
        // A full load replaces the students rows even for writes that leave the students as they
        // were.
        EXPECT_NE(&after->students(), &before->students());
        break;
    }
  }
}

TEST_F(GradebookPatchTest, WritesArrivingDuringALoadAreAllApplied) {
  const SampleClass s = addSampleClass("7b");
  LiveValue<GradebookRef> live(watchGradebook(*db, s.classId));
  // Queued back to back: the first update is still loading while the others commit.
  std::vector<Task<void>> writes;
  writes.push_back(exams->setGrade(s.test2, s.anna, Grade{1}));
  writes.push_back(exams->setGrade(s.test2, s.ben, Grade{6}));
  writes.push_back(exams->setTermGrade(s.classId, s.ben, s.maths, Term::finalTerm, 5));
  writes.push_back(exams->setPoints(s.test1, s.anna, 20.0));
  // All four tasks are queued before the first is awaited; they are then awaited in queue order.
  for (auto& write : writes) waitFor(std::move(write));
  settle();
  // The live value must hold all four writes, matching a fresh load, not only the write whose load
  // started first.
  EXPECT_TRUE(*live.value() == *freshlyLoaded(s.classId));
  const Gradebook& book = *live.value();
  // The 6 written second for s.ben on test2 must survive the load started by the first write.
  EXPECT_EQ(Gradebook::gradeOf(book.entry(*book.exam(s.test2), *book.student(s.ben))), Grade{6});
}

TEST_F(GradebookPatchTest, EqualityLooksAtEveryEntryAndTermGrade) {
  const SampleClass s = addSampleClass("7b");
  const GradebookRef book = freshlyLoaded(s.classId);
  EXPECT_TRUE(*book == *freshlyLoaded(s.classId));
  GradeEntry changed = *book->entry(*book->exam(s.test2), *book->student(s.anna));
  // An entry that differs from the stored one only in its tendency.
  changed.tendency = 1;
  // Patching test2 with the changed entry makes the books unequal, so equality compares
  // tendencies.
  EXPECT_FALSE(*book == book->patched({s.test2}, {changed}, {}, {}));
  // Naming s.maths in the third argument with an empty fourth list also breaks equality, while an
  // entirely empty patch keeps the books equal.
  EXPECT_FALSE(*book == book->patched({}, {}, {s.maths}, {}));
  EXPECT_TRUE(*book == book->patched({}, {}, {}, {}));
}

}  // namespace
}  // namespace vidaroradi::data::testing
