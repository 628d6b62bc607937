/*
 * Writes a class, its students, a subject with two tracks and one lesson into a database file
 * before the application starts, then closes the file so the application can open it. The
 * remaining helpers work on the running application: openLesson routes to a lesson and waits until
 * its screen has built a view. storedEntries and storedLessons read rows back through the
 * application's own database service, in a fixed order.
 */
#include "ui/lessons/lesson_fixture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "app/app_services.h"
#include "app/data_services.h"
#include "app/router/routes.h"
#include "data/async/main_loop.h"
#include "data/database/database_file.h"
#include "data/repositories/lesson_repository.h"
#include "ui/class_data.h"
#include "ui/support/tree.h"
#include "ui/support/wait.h"
#include "ui/support/widgets.h"

namespace vidaroradi::testing::ui {

LessonFixture prepareLessonClass(const std::filesystem::path& dataDir, int students) {
  LessonFixture fixture;
  // The file is opened under the name vidaroradi.sqlite in the given data directory.
  auto database = waitFor(data::openDatabaseFile(dataDir / "vidaroradi.sqlite", std::nullopt));
  {
    data::CheckpointService checkpoints(*database);
    data::ClassWriter writer(*database, checkpoints);
    data::ClassRepository classes(*database, writer, checkpoints);
    data::StudentRepository studentRepository(*database, writer,
                                              data::CheckpointService::systemNow);
    data::SubjectRepository subjects(*database, writer);
    data::LessonRepository lessons(*database, writer, data::CheckpointService::systemNow);
    fixture.classId = waitFor(classes.create("7b", 2024));
    // Numbers run from 1 to students. With the default of 4, the last names are Schüler01 to
    // Schüler04, so the order of studentIds matches name order.
    for (int i = 1; i <= students; ++i) {
      fixture.studentIds.push_back(waitFor(studentRepository.create(
          fixture.classId, "seed" + std::to_string(i), "Anna", "Schüler0" + std::to_string(i),
          std::nullopt)));
    }
    fixture.subjectId = waitFor(subjects.createSubject(fixture.classId, "Mathematik"));
    fixture.writtenId = waitFor(subjects.createTrack(fixture.subjectId, "Klassenarbeiten", 2));
    fixture.oralId = waitFor(subjects.createTrack(fixture.subjectId, "Mitarbeit", 1));
    fixture.lessonId = waitFor(lessons.create(fixture.subjectId, day(2024, 10, 1), 1));
  }
  waitFor(database->close());
  return fixture;
}

features::LessonView& openLesson(AppHarness& harness, const LessonFixture& fixture,
                                 std::int64_t lessonId) {
  // An EXPECT rather than an ASSERT, because this helper returns a reference and must either reach
  // the lesson screen or throw.
  EXPECT_TRUE(waitUntil([] { return isShown("7b"); }));
  harness.services().read(app::services::router)->go(app::Routes::lesson(fixture.classId, lessonId));
  // A LessonScreen can exist before its view does, so this takes the first screen that has a
  // non-null view.
  const auto view = [&]() -> features::LessonView* {
    for (auto* screen : descendantsOf<features::LessonScreen>(harness.root())) {
      if (screen->view()) return screen->view();
    }
    return nullptr;
  };
  // Throwing with every visible label text gives a readable failure; a null reference cannot be
  // returned.
  if (!waitUntil([&] { return view() != nullptr; })) {
    std::string shown;
    for (const auto& text : visibleLabelTexts()) shown += "\n  " + text;
    throw std::runtime_error("The lesson screen did not open; labels shown:" + shown);
  }
  settle();
  return *view();
}

// Sorted by lesson and then student, so tests can compare entries by index.
std::vector<data::LessonEntry> storedEntries(AppHarness& harness) {
  auto db = harness.services().read(app::services::database);
  return waitFor(db->read([](data::ReadContext& c) {
    return c.select<data::LessonEntry>("ORDER BY \"lesson_id\", \"student_id\"");
  }));
}

std::vector<data::Lesson> storedLessons(AppHarness& harness) {
  auto db = harness.services().read(app::services::database);
  return waitFor(db->read([](data::ReadContext& c) {
    return c.select<data::Lesson>("ORDER BY \"id\"");
  }));
}

}  // namespace vidaroradi::testing::ui
