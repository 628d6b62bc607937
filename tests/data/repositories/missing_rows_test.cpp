// Changes of rows that do not exist any more fail with the missing-row error instead of
// changing nothing and reporting success. The row is deleted between the repository's
// look-up of its class and the transaction of the change, as a change queued just before
// (another screen's delete) does it; or, where the change has no look-up of its own, before
// the change is started.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/repositories/class_repository.h"
#include "data/repositories/repository_fixture.h"
#include "data/repositories/student_repository.h"
#include "data/repositories/subject_repository.h"

namespace vidaroradi::data::testing {
namespace {

struct Rows {
  std::int64_t classId = 0, student = 0, subject = 0, track = 0;
};

class MissingRowsTest : public RepositoryTest {
 protected:
  void SetUp() override {
    RepositoryTest::SetUp();
    classes = std::make_unique<ClassRepository>(*db, *writer, *checkpoints);
    students = std::make_unique<StudentRepository>(*db, *writer, clock());
    subjects = std::make_unique<SubjectRepository>(*db, *writer);
  }
  void TearDown() override {
    subjects.reset();
    students.reset();
    classes.reset();
    RepositoryTest::TearDown();
  }

  // A class of this run (covered, so no checkpoint capture stands in front of the change)
  // with one student, subject and track.
  Rows makeRows() {
    Rows rows;
    rows.classId = waitFor(classes->create("7b", 2024));
    rows.student = addStudent(rows.classId, "Anna", "Adler");
    directWrite([&rows](WriteContext& c) {
      rows.subject = c.insert(SubjectPatch{.classId = rows.classId, .name = "Mathe"});
      rows.track = c.insert(TrackPatch{.subjectId = rows.subject, .name = "Schriftlich"});
    });
    return rows;
  }

  std::unique_ptr<ClassRepository> classes;
  std::unique_ptr<StudentRepository> students;
  std::unique_ptr<SubjectRepository> subjects;
};

TEST_F(MissingRowsTest, ChangeOfARowDeletedMeanwhileFailsWithTheMissingRowError) {
  enum class Deleted { beforeTheChange, whileItsClassIsLookedUp };
  struct Case {
    const char* label;
    const char* table;  // the row of this table is deleted
    std::int64_t Rows::*row;
    Deleted when;
    std::function<Task<void>(const Rows&)> change;
  };
  const Case cases[] = {
      {"class update", "school_classes", &Rows::classId, Deleted::beforeTheChange,
       [&](const Rows& r) { return classes->update(r.classId, "7c", seconds(1), 2024); }},
      {"student update", "students", &Rows::student, Deleted::whileItsClassIsLookedUp,
       [&](const Rows& r) { return students->update(r.student, "s", "Anne", "Adler", {}); }},
      {"student deactivation", "students", &Rows::student, Deleted::whileItsClassIsLookedUp,
       [&](const Rows& r) { return students->setActive(r.student, false); }},
      {"student activation", "students", &Rows::student, Deleted::whileItsClassIsLookedUp,
       [&](const Rows& r) { return students->setActive(r.student, true); }},
      {"student delete", "students", &Rows::student, Deleted::whileItsClassIsLookedUp,
       [&](const Rows& r) { return students->remove(r.student); }},
      {"subject rename", "subjects", &Rows::subject, Deleted::whileItsClassIsLookedUp,
       [&](const Rows& r) { return subjects->renameSubject(r.subject, "Physik"); }},
      {"subject delete", "subjects", &Rows::subject, Deleted::whileItsClassIsLookedUp,
       [&](const Rows& r) { return subjects->deleteSubject(r.subject); }},
      {"track in a deleted subject", "subjects", &Rows::subject, Deleted::whileItsClassIsLookedUp,
       [&](const Rows& r) {
         return [](Task<std::int64_t> created) -> Task<void> { co_await created; }(
                    subjects->createTrack(r.subject, "Mündlich", 1));
       }},
      {"track update", "tracks", &Rows::track, Deleted::whileItsClassIsLookedUp,
       [&](const Rows& r) { return subjects->updateTrack(r.track, "Mündlich", 2); }},
      {"track delete", "tracks", &Rows::track, Deleted::whileItsClassIsLookedUp,
       [&](const Rows& r) { return subjects->deleteTrack(r.track); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Rows rows = makeRows();
    const std::string sql = std::string("DELETE FROM ") + c.table + " WHERE id = ?";
    const std::int64_t id = rows.*(c.row);
    auto remove = [&] {
      directWrite([&](WriteContext& w) { w.execute(c.table, ChangeKind::remove, sql, id); });
    };
    if (c.when == Deleted::beforeTheChange) remove();
    Task<void> change = c.change(rows);
    // The change's look-up is queued already; its write is queued only once the main loop
    // delivers the look-up, so behind this deletion.
    if (c.when == Deleted::whileItsClassIsLookedUp) remove();
    EXPECT_THROW(waitFor(std::move(change)), NoSuchElementError);
    EXPECT_EQ(count(std::string("SELECT count(*) FROM ") + c.table + " WHERE id = " +
                    std::to_string(id)),
              0);
  }
  EXPECT_EQ(count("SELECT count(*) FROM checkpoints"), 0);
}

TEST_F(MissingRowsTest, CopyOfAClassThatDoesNotExistCreatesNothing) {
  const Rows rows = makeRows();
  directWrite([&](WriteContext& c) { c.removeById<SchoolClass>(rows.classId); });
  EXPECT_THROW(waitFor(classes->duplicate(rows.classId, "8b", 2025)), NoSuchElementError);
  EXPECT_EQ(count("SELECT count(*) FROM school_classes"), 0);
}

}  // namespace
}  // namespace vidaroradi::data::testing
