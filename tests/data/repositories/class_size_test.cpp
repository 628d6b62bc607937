// No class grows beyond the largest the program makes: its checkpoints must restore.

#include <gtest/gtest.h>

#include "data/repositories/exam_repository.h"
#include "data/repositories/student_repository.h"
#include "data/repositories/subject_repository.h"
#include "domain/class_limits.h"
#include "repository_fixture.h"

namespace vidaroradi::data::testing {
namespace {

using Limits = domain::ClassLimits;

// Uses the plain repository fixture; each limit is reached with the smallest number of writes and
// then probed once past it.
class ClassSizeTest : public RepositoryTest {};

TEST_F(ClassSizeTest, AddingBeyondTheLargestClassIsRefusedAndChangesNothing) {
  StudentRepository students(*db, *writer, clock());
  SubjectRepository subjects(*db, *writer);
  ExamRepository exams(*db, *writer, clock());
  const auto classId = addClass();

  // createAll fills all but one place, and create then takes the last one, so both the batch path
  // and the single path are checked right at the limit.
  std::vector<StudentRepository::NewStudent> many(Limits::students - 1, {"Anna", "Adler"});
  (void)waitFor(students.createAll(classId, many));
  (void)waitFor(students.create(classId, "abc123", "Ben", "Bauer", std::nullopt));
  // Past the limit both paths throw invalid_argument, and the count shows that neither wrote a
  // row.
  EXPECT_THROW(waitFor(students.create(classId, "abc123", "Cem", "Can", std::nullopt)),
               std::invalid_argument);
  EXPECT_THROW(waitFor(students.createAll(classId, {{"Cem", "Can"}})), std::invalid_argument);
  EXPECT_EQ(count("SELECT count(*) FROM students"), static_cast<std::int64_t>(Limits::students));

  const auto subjectId = waitFor(subjects.createSubject(classId, "Mathe"));
  // The loop adds tracksPerSubject − 1 tracks and Letzter adds one more, so the next track is
  // refused.
  for (std::size_t i = 1; i < Limits::tracksPerSubject; ++i) {
    (void)waitFor(subjects.createTrack(subjectId, "Bereich", 1.0));
  }
  const auto trackId = waitFor(subjects.createTrack(subjectId, "Letzter", 1.0));
  EXPECT_THROW(waitFor(subjects.createTrack(subjectId, "Zu viel", 1.0)), std::invalid_argument);

  // Most exams are inserted directly, which is faster and bypasses the repository's check, so the
  // repository only has to add the last allowed exam.
  directWrite([&](WriteContext& c) {
    for (std::size_t i = 1; i < Limits::exams; ++i) {
      c.insert(ExamPatch{.trackId = trackId, .name = "KA", .date = seconds(1'730'000'000)});
    }
  });
  (void)waitFor(exams.create(trackId, seconds(1'730'000'000), "Letzte"));
  EXPECT_THROW(waitFor(exams.create(trackId, seconds(1'730'000'000), "Zu viel")),
               std::invalid_argument);
  // The refused exam left the total at exactly Limits::exams.
  EXPECT_EQ(count("SELECT count(*) FROM exams"), static_cast<std::int64_t>(Limits::exams));
}

}  // namespace
}  // namespace vidaroradi::data::testing
