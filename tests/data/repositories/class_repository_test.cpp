// Classes: the live lists, create/update/delete with their checkpoints, and the copy into a
// new school year.

#include <gtest/gtest.h>

#include <stdexcept>

#include "data/class_data_fixture.h"
#include "data/live_value.h"
#include "data/repositories/class_repository.h"
#include "l10n/formatting.h"

namespace vidaroradi::data::testing {
namespace {

// Adds a ClassRepository on top of the class data fixture; the other rows a class owns come from
// the fixture's sample data.
class ClassRepositoryTest : public ClassDataTest {
 protected:
  void SetUp() override {
    ClassDataTest::SetUp();
    // The repository is built on the fixture's database, writer and checkpoint store, so every
    // test sees the same data through both paths.
    classes = std::make_unique<ClassRepository>(*db, *writer, *checkpoints);
  }
  void TearDown() override {
    // Destroys the repository before the base TearDown runs, so it never outlives the objects it
    // was built on.
    classes.reset();
    ClassDataTest::TearDown();
  }
  // Reads rows of one type that match a WHERE clause with a single bound id, and waits for the
  // read to finish.
  template <class Row>
  std::vector<Row> rows(const std::string& clause, std::int64_t id) {
    return waitFor(db->read([=](ReadContext& c) { return c.select<Row>(clause, id); }));
  }
  // Deactivates a student by writing straight to the database, bypassing the repository, so no
  // checkpoint is taken for it.
  void deactivate(std::int64_t studentId) {
    waitFor(db->write([=](WriteContext& c) {
      c.updateById(studentId, StudentPatch{.active = false,
                                           .deactivatedAt = std::optional(at(1'700'000'000))});
    }));
  }

  std::unique_ptr<ClassRepository> classes;
};

// The default second half of the school year starting in 2024 begins on 1 February of the
// following calendar year, 2025, at local midnight.
TEST_F(ClassRepositoryTest, SecondHalfStartsOnTheFirstOfFebruaryAtMidnightLocalTime) {
  auto start = ClassRepository::defaultSecondHalfStart(2024);
  auto fields = l10n::localFields(start);
  EXPECT_EQ(std::tie(fields.year, fields.month, fields.day, fields.hour, fields.minute,
                     fields.second),
            std::make_tuple(2025, 2, 1, 0, 0, 0));
}

// Classes are ordered by start year, newest first, then by name: 5c (2025) leads, then "10b"
// before "9a" because names compare as text, not as numbers. Ä sorts as a and b as B, so Z comes
// last.
TEST_F(ClassRepositoryTest, ListsNewestYearFirstThenNamesInGermanOrder) {
  LiveValue<std::vector<SchoolClass>> all(classes->watchAll());
  EXPECT_TRUE(all.value().empty());
  waitFor(classes->create("9a", 2024));
  waitFor(classes->create("10b", 2024));
  waitFor(classes->create("5c", 2025));
  waitFor(classes->create("Z", 2024));
  waitFor(classes->create("b", 2024));  // case ignored
  waitFor(classes->create("Ä", 2024));  // as "a"
  // Several writes may arrive as fewer deliveries, so the test waits for the final size instead of
  // counting notifications.
  waitUntil([&] { return all.value().size() == 6; });
  std::vector<std::string> names;
  for (const auto& c : all.value()) names.push_back(c.name);
  EXPECT_EQ(names, (std::vector<std::string>{"5c", "10b", "9a", "Ä", "b", "Z"}));
}

// A new class is stored as given, with the default second-half start. The writer treats the new
// class as already covered, so its first change takes no checkpoint.
TEST_F(ClassRepositoryTest, CreatedClassHasTheDefaultsAndTakesNoCheckpointBeforeItsFirstChange) {
  auto id = waitFor(classes->create("  7a ", 2024));
  LiveValue<std::optional<SchoolClass>> one(classes->watch(id));
  ASSERT_TRUE(one.value());
  EXPECT_EQ(one.value()->name, "  7a ");  // stored as given
  EXPECT_EQ(one.value()->startYear, 2024);
  EXPECT_EQ(one.value()->secondHalfStart, ClassRepository::defaultSecondHalfStart(2024));
  // createdAt comes from the real clock, so only a lower bound can be checked.
  EXPECT_GT(one.value()->createdAt.seconds(), 1'700'000'000);
  EXPECT_TRUE(writer->isCovered(id));

  waitFor(classes->update(id, "7a", at(1'740'000'000), 2025));
  // Waits for the live query to deliver the updated row before reading it.
  one.next();
  EXPECT_EQ(one.value()->name, "7a");
  EXPECT_EQ(one.value()->startYear, 2025);
  EXPECT_EQ(one.value()->secondHalfStart, at(1'740'000'000));
  EXPECT_EQ(checkpointCount(id), 0);
}

// The sample class was not created in this session, so its first update takes a sessionStart
// checkpoint. The second update is covered by that checkpoint and adds none.
TEST_F(ClassRepositoryTest, UpdateOfAnExistingClassTakesOneSessionStartAndKeepsCreatedAt) {
  auto s = addSampleClass();
  waitFor(classes->update(s.classId, "7c", at(1'740'000'000), 2024));
  waitFor(classes->update(s.classId, "7d", at(1'740'000'000), 2024));
  auto row = rows<SchoolClass>("WHERE \"id\" = ?", s.classId).at(0);
  EXPECT_EQ(row.name, "7d");
  // Updates leave createdAt at the sample's original value.
  EXPECT_EQ(row.createdAt, at(1'725'000'000));
  EXPECT_EQ(checkpointCount(s.classId, "sessionStart"), 1);
  // An id with no class makes update fail with out_of_range.
  EXPECT_THROW(waitFor(classes->update(s.classId + 9, "x", at(0), 2024)), std::out_of_range);
}

// Removing a class takes a beforeDelete checkpoint first, then deletes its students, subjects,
// tracks, exams, grade entries and term grades. The checkpoint rows themselves stay.
TEST_F(ClassRepositoryTest, DeleteTakesBeforeDeleteAndRemovesEverythingButCheckpoints) {
  auto s = addSampleClass();
  auto other = addSampleClass("8a");
  LiveValue<std::optional<SchoolClass>> one(classes->watch(s.classId));
  ASSERT_TRUE(one.value());

  waitFor(classes->remove(s.classId));
  one.next();
  EXPECT_FALSE(one.value());
  // The remaining counts are exactly the 8a sample's rows, which shows the delete touched no other
  // class.
  EXPECT_EQ(checkpointCount(s.classId, "beforeDelete"), 1);
  EXPECT_EQ(count("SELECT count(*) FROM students"), 2);  // only 8a's
  EXPECT_EQ(count("SELECT count(*) FROM subjects"), 2);
  EXPECT_EQ(count("SELECT count(*) FROM tracks"), 3);
  EXPECT_EQ(count("SELECT count(*) FROM exams"), 2);
  EXPECT_EQ(count("SELECT count(*) FROM grade_entries"), 3);
  EXPECT_EQ(count("SELECT count(*) FROM term_grades"), 1);
  EXPECT_EQ(rows<Student>("WHERE \"class_id\" = ?", other.classId).size(), 2u);

  // A missing class fails while its checkpoint is taken; nothing changes.
  EXPECT_THROW(waitFor(classes->remove(s.classId)), std::out_of_range);
  // The failing second removal adds no checkpoint, so only the first beforeDelete remains.
  EXPECT_EQ(count("SELECT count(*) FROM checkpoints"), 1);
}

// duplicate copies only active students, subjects with their positions, and tracks with their
// weights. It copies no exams, grade entries or term grades, and leaves the source class
// unchanged.
TEST_F(ClassRepositoryTest, CopyKeepsActiveStudentsSubjectsAndTracksOnly) {
  auto s = addSampleClass();
  auto copy = waitFor(classes->duplicate(s.classId, "8b", 2025));
  // The copy counts as new and covered, like a freshly created class.
  EXPECT_TRUE(writer->isCovered(copy));

  auto newClass = rows<SchoolClass>("WHERE \"id\" = ?", copy).at(0);
  EXPECT_EQ(newClass.name, "8b");
  EXPECT_EQ(newClass.secondHalfStart, ClassRepository::defaultSecondHalfStart(2025));

  auto students = rows<Student>("WHERE \"class_id\" = ?", copy);
  // Ben is left out, and the copied Anna is active with no deactivation time.
  ASSERT_EQ(students.size(), 1u);  // Ben was deactivated
  EXPECT_EQ(students[0].firstName, "Anna");
  EXPECT_EQ(students[0].avatarSeed, "a1b2c3");
  EXPECT_TRUE(students[0].active);
  EXPECT_FALSE(students[0].deactivatedAt);

  auto subjects = rows<Subject>("WHERE \"class_id\" = ? ORDER BY \"position\"", copy);
  ASSERT_EQ(subjects.size(), 2u);
  EXPECT_EQ(subjects[0].name, "Deutsch");
  EXPECT_EQ(subjects[0].position, 0);
  EXPECT_EQ(subjects[1].name, "Mathe");
  EXPECT_EQ(subjects[1].position, 1);
  auto mathsTracks = rows<Track>("WHERE \"subject_id\" = ? ORDER BY \"position\"", subjects[1].id);
  ASSERT_EQ(mathsTracks.size(), 2u);
  EXPECT_EQ(mathsTracks[0].name, "Schriftlich");
  EXPECT_EQ(mathsTracks[0].weight, 2.0);
  EXPECT_EQ(mathsTracks[1].name, "Mündlich");
  EXPECT_EQ(mathsTracks[1].position, 1);

  // A join from exams through tracks and subjects to the copy's class finds nothing, so no exam
  // came along.
  EXPECT_EQ(count("SELECT count(*) FROM exams e JOIN tracks t ON e.track_id = t.id JOIN "
                  "subjects s ON t.subject_id = s.id WHERE s.class_id = " +
                  std::to_string(copy)),
            0);
  EXPECT_EQ(count("SELECT count(*) FROM term_grades WHERE student_id = " +
                  std::to_string(students[0].id)),
            0);
  // Copying takes no checkpoint of its own.
  EXPECT_EQ(count("SELECT count(*) FROM checkpoints"), 0);

  // The copy's first change takes no checkpoint; the source is untouched.
  waitFor(classes->update(copy, "8c", newClass.secondHalfStart, 2025));
  EXPECT_EQ(checkpointCount(copy), 0);
  // The source still has both students, including the deactivated one.
  EXPECT_EQ(rows<Student>("WHERE \"class_id\" = ?", s.classId).size(), 2u);
}

// The picture is copied by file name, so source and copy refer to the same file name.
TEST_F(ClassRepositoryTest, CopyKeepsTheStudentsPictureName) {
  auto s = addSampleClass();
  waitFor(db->write([&](WriteContext& c) {
    c.updateById(s.anna, StudentPatch{.picture = std::optional<std::string>("cafe.jpg")});
  }));
  auto copy = waitFor(classes->duplicate(s.classId, "8b", 2025));
  EXPECT_EQ(rows<Student>("WHERE \"class_id\" = ?", copy).at(0).picture, "cafe.jpg");
  EXPECT_EQ(rows<Student>("WHERE \"id\" = ?", s.anna).at(0).picture, "cafe.jpg");
}

TEST_F(ClassRepositoryTest, CopyOfAClassWithoutActiveStudentsOrWithoutSubjects) {
  auto s = addSampleClass();
  // With Anna deactivated, the source class has no active student left.
  deactivate(s.anna);
  auto noStudents = waitFor(classes->duplicate(s.classId, "8b", 2025));
  EXPECT_TRUE(rows<Student>("WHERE \"class_id\" = ?", noStudents).empty());
  // Subjects are copied even when no student is.
  EXPECT_EQ(rows<Subject>("WHERE \"class_id\" = ?", noStudents).size(), 2u);

  auto bare = addClass("5c", 2024);
  // Inserted directly, so the bare class has one student and no subjects.
  waitFor(db->write([&](WriteContext& c) {
    c.insert(StudentPatch{.classId = bare, .firstName = "Eva", .lastName = "Ost"});
  }));
  auto studentsOnly = waitFor(classes->duplicate(bare, "6c", 2025));
  EXPECT_EQ(rows<Student>("WHERE \"class_id\" = ?", studentsOnly).size(), 1u);
  EXPECT_TRUE(rows<Subject>("WHERE \"class_id\" = ?", studentsOnly).empty());

}

}  // namespace
}  // namespace vidaroradi::data::testing
