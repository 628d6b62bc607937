/*
 * Tests StudentRepository on a real database. The repository is built with the fixture's database,
 * its class writer and its adjustable clock, and each test starts with one class created in SetUp.
 * The tests check the German sort order of the live list, that values are stored as given, and
 * that deactivation dates come from the clock and are kept on repeated calls. They also check that
 * deleting a student deletes their grades, that each class gets one session checkpoint on its
 * first change through the repository, and that missing students or classes fail without writing
 * anything.
 */
#include "data/repositories/student_repository.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "data/checkpoints/class_snapshot.h"
#include "data/repositories/repository_fixture.h"

namespace vidaroradi::data::testing {
namespace {

class StudentRepositoryTest : public RepositoryTest {
 protected:
  void SetUp() override {
    RepositoryTest::SetUp();
    // The repository takes clock(), so setNow() in a test decides which deactivation date is
    // stored.
    students = std::make_unique<StudentRepository>(*db, *writer, clock());
    // The default class "7b" is the one every create() call targets.
    classId = addClass();
  }
  void TearDown() override {
    students.reset();
    RepositoryTest::TearDown();
  }

  // The seed defaults to a fixed string, so tests that do not look at seeds can leave it out.
  std::int64_t create(const std::string& first, const std::string& last,
                      const std::string& seed = "abc123") {
    return waitFor(students->create(classId, seed, first, last, std::nullopt));
  }
  // Reads the stored row directly instead of through the repository, and dereferences it, so the
  // student must exist.
  Student row(std::int64_t id) {
    return *read([id](ReadContext& c) { return c.findById<Student>(id); });
  }

  std::unique_ptr<StudentRepository> students;
  std::int64_t classId = 0;
};

// Joins first and last name with a space, so a comparison shows the full sort order.
std::vector<std::string> names(const std::vector<Student>& list) {
  std::vector<std::string> result;
  for (const auto& s : list) result.push_back(s.firstName + " " + s.lastName);
  return result;
}

// The order ignores case, compares Ö as O and ß as ss. "Strauß" therefore compares as "Strauss"
// and comes before "Strausz", because s sorts before z. Equal last names fall back to first names:
// "anna adler" comes before "Zoe Adler". The student in class 8a must not appear in the list.
TEST_F(StudentRepositoryTest, ListsByLastThenFirstNameInGermanOrder) {
  create("Zoe", "Adler");
  create("anna", "adler");
  create("Ben", "Berg");
  create("Emil", "Özkan");  // Ö as O
  create("Ida", "zeller");
  create("Max", "Strauß");  // ß as ss
  create("Mia", "Strausz");
  addStudent(addClass("8a"), "Other", "Class");

  auto query = students->watchForClass(classId);
  EXPECT_EQ(names(loaded(query)),
            (std::vector<std::string>{"anna adler", "Zoe Adler", "Ben Berg", "Emil Özkan",
                                      "Max Strauß", "Mia Strausz", "Ida zeller"}));

  Emissions emissions(query);
  // "Adam" sorts before "Adler", so the new student comes first in the next emitted list.
  create("Carl", "Adam");
  EXPECT_EQ(names(emissions.next()).front(), "Carl Adam");
}

TEST_F(StudentRepositoryTest, CreateStoresValuesUnchangedWithDefaults) {
  // The surrounding spaces in " Lea " and the empty seed are stored without trimming or filling in
  // a value.
  std::int64_t id =
      waitFor(students->create(classId, "", " Lea ", "Groß", std::optional<std::string>("ab.jpg")));
  Student s = row(id);
  EXPECT_EQ(s.classId, classId);
  EXPECT_EQ(s.firstName, " Lea ");
  EXPECT_EQ(s.lastName, "Groß");
  EXPECT_EQ(s.picture, std::optional<std::string>("ab.jpg"));
  EXPECT_EQ(s.avatarSeed, "");
  // A new student starts active with no deactivation date.
  EXPECT_TRUE(s.active);
  EXPECT_FALSE(s.deactivatedAt);
}

TEST_F(StudentRepositoryTest, UpdateKeepsClassAndActiveState) {
  std::int64_t id = create("Lea", "Groß");
  // The clock is set before deactivating, so the stored date can be checked exactly after the
  // update.
  setNow(1'760'000'000);
  waitFor(students->setActive(id, false));
  waitFor(students->update(id, "zzz999", "Leah", "Gross", std::optional<std::string>("p.jpg")));
  Student s = row(id);
  EXPECT_EQ(s.firstName, "Leah");
  EXPECT_EQ(s.lastName, "Gross");
  EXPECT_EQ(s.avatarSeed, "zzz999");
  EXPECT_EQ(s.picture, std::optional<std::string>("p.jpg"));
  EXPECT_EQ(s.classId, classId);
  // The update changes names, seed and picture, but keeps the earlier deactivation and its date.
  EXPECT_FALSE(s.active);
  EXPECT_EQ(s.deactivatedAt, std::optional(seconds(1'760'000'000)));

  // Passing nullopt as the picture clears the stored one; it does not keep the old picture.
  waitFor(students->update(id, "zzz999", "Leah", "Gross", std::nullopt));
  EXPECT_FALSE(row(id).picture);
}

TEST_F(StudentRepositoryTest, DeactivationStampsNowOnceAndReactivationClearsIt) {
  std::int64_t id = create("Lea", "Groß");
  setNow(1'760'000'000);
  waitFor(students->setActive(id, false));
  EXPECT_FALSE(row(id).active);
  EXPECT_EQ(row(id).deactivatedAt, std::optional(seconds(1'760'000'000)));

  // Deactivating again (a second window, a double click) keeps the first date: a later one
  // would list her again in the exams written in between.
  setNow(1'770'000'000);
  waitFor(students->setActive(id, false));
  EXPECT_EQ(row(id).deactivatedAt, std::optional(seconds(1'760'000'000)));

  // Reactivating clears the date. The next deactivation then stamps the current clock,
  // 1'770'000'000, which was set earlier and is still in effect.
  waitFor(students->setActive(id, true));
  EXPECT_TRUE(row(id).active);
  EXPECT_FALSE(row(id).deactivatedAt);
  waitFor(students->setActive(id, false));
  EXPECT_EQ(row(id).deactivatedAt, std::optional(seconds(1'770'000'000)));
}

TEST_F(StudentRepositoryTest, DeleteRemovesGradeEntriesAndTermGrades) {
  std::int64_t id = create("Lea", "Groß");
  std::int64_t other = create("Max", "Maier");
  // Both students get an entry and a term grade, so the counts can show that only the removed
  // student's rows go.
  directWrite([&](WriteContext& c) {
    auto subject = c.insert(SubjectPatch{.classId = classId, .name = "Mathe"});
    auto track = c.insert(TrackPatch{.subjectId = subject, .name = "Schriftlich"});
    auto exam = c.insert(ExamPatch{.trackId = track, .name = "1", .date = seconds(1)});
    for (auto student : {id, other}) {
      c.insert(GradeEntryPatch{.examId = exam,
                               .studentId = student,
                               .state = domain::GradeState::graded,
                               .grade = std::optional(2)});
      c.insert(TermGradePatch{
          .studentId = student, .subjectId = subject, .term = domain::Term::midterm, .grade = 2});
    }
  });
  waitFor(students->remove(id));
  EXPECT_EQ(count("SELECT count(*) FROM students WHERE id = " + std::to_string(id)), 0);
  EXPECT_EQ(count("SELECT count(*) FROM grade_entries WHERE student_id = " + std::to_string(id)),
            0);
  EXPECT_EQ(count("SELECT count(*) FROM term_grades WHERE student_id = " + std::to_string(id)), 0);
  // The other student's entry and term grade remain, one of each.
  EXPECT_EQ(count("SELECT count(*) FROM grade_entries"), 1);
  EXPECT_EQ(count("SELECT count(*) FROM term_grades"), 1);
}

TEST_F(StudentRepositoryTest, FirstChangeOfTheClassTakesOneSessionCheckpoint) {
  std::int64_t otherClass = addClass("8a");
  // Students inserted with addStudent bypass the repository, which is why no checkpoint exists
  // yet.
  std::int64_t lea = addStudent(classId, "Lea", "Groß");
  std::int64_t max = addStudent(otherClass, "Max", "Maier");
  EXPECT_EQ(count("SELECT count(*) FROM checkpoints"), 0);

  waitFor(students->setActive(lea, false));
  EXPECT_EQ(sessionStarts(classId), 1);
  // The checkpoint holds the class as it was before the change.
  {
    // Decodes the stored payload with ClassSnapshot to see the class as it was when the checkpoint
    // was taken.
    auto stored = waitFor(db->read([](ReadContext& c) { return c.select<Checkpoint>(); }));
    ASSERT_EQ(stored.size(), 1u);
    const auto before = ClassSnapshot::decode(stored.front().payload).students;
    auto leaBefore = std::find_if(before.begin(), before.end(),
                                  [&](const Student& s) { return s.id == lea; });
    ASSERT_NE(leaBefore, before.end());
    EXPECT_TRUE(leaBefore->active);
  }

  // The later create, update and remove in the same class all leave the count at one checkpoint.
  create("Ida", "Zeller");
  waitFor(students->update(lea, "s", "Lea", "Groß", std::nullopt));
  waitFor(students->remove(lea));
  EXPECT_EQ(sessionStarts(classId), 1);
  EXPECT_EQ(sessionStarts(otherClass), 0);

  waitFor(students->setActive(max, false));  // the student's own class, not the first one
  EXPECT_EQ(sessionStarts(otherClass), 1);
  // One checkpoint for each class that was changed through the repository.
  EXPECT_EQ(count("SELECT count(*) FROM checkpoints"), 2);
}

TEST_F(StudentRepositoryTest, MissingStudentFailsWithoutWritingOrCheckpoint) {
  // Each of update, setActive and remove fails with NoSuchElementError for an unknown id. The
  // checkpoint count of zero shows none of them stored a checkpoint.
  for (auto& task : {students->update(999, "s", "A", "B", std::nullopt),
                     students->setActive(999, false), students->remove(999)}) {
    EXPECT_THROW(waitFor(task), NoSuchElementError);
  }
  EXPECT_EQ(count("SELECT count(*) FROM checkpoints"), 0);
}

TEST_F(StudentRepositoryTest, CreateInMissingClassFails) {
  // Only a generic exception is required here, and neither a student row nor a checkpoint is left
  // behind.
  EXPECT_THROW(waitFor(students->create(999, "s", "A", "B", std::nullopt)), std::exception);
  EXPECT_EQ(count("SELECT count(*) FROM students"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM checkpoints"), 0);
}

TEST_F(StudentRepositoryTest, CreateAllStoresTheListInOneWriteWithFreshSeeds) {
  addStudent(classId, "Lea", "Groß");
  // The returned ids follow the order of the given names.
  const auto ids = waitFor(students->createAll(
      classId, {{"Jürgen", "Müller"}, {"Käthe", "Weiß"}, {"Anna", "Özdemir"}}));
  ASSERT_EQ(ids.size(), 3u);
  EXPECT_EQ(row(ids[0]).firstName, "Jürgen");
  EXPECT_EQ(row(ids[1]).lastName, "Weiß");
  std::set<std::string> seeds;
  for (const auto id : ids) {
    const Student s = row(id);
    EXPECT_EQ(s.classId, classId);
    EXPECT_TRUE(s.active);
    EXPECT_FALSE(s.picture);
    // Each generated seed has six characters, and the set of three seeds shows they differ from
    // each other.
    EXPECT_EQ(s.avatarSeed.size(), 6u) << s.avatarSeed;
    seeds.insert(s.avatarSeed);
  }
  EXPECT_EQ(seeds.size(), 3u);
  // One checkpoint, holding the class as it was before: Lea alone.
  EXPECT_EQ(sessionStarts(classId), 1);
  {
    auto stored = waitFor(db->read([](ReadContext& c) { return c.select<Checkpoint>(); }));
    ASSERT_EQ(stored.size(), 1u);
    const auto before = ClassSnapshot::decode(stored.front().payload).students;
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(before.front().firstName, "Lea");
  }
  // Lea plus the three new students.
  EXPECT_EQ(count("SELECT count(*) FROM students"), 4);
}

TEST_F(StudentRepositoryTest, CreateAllInMissingClassStoresNothing) {
  // The list fails as a whole: not even the first pair is stored.
  EXPECT_THROW(waitFor(students->createAll(999, {{"A", "B"}, {"C", "D"}})), std::exception);
  EXPECT_EQ(count("SELECT count(*) FROM students"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM checkpoints"), 0);
}

}  // namespace
}  // namespace vidaroradi::data::testing
