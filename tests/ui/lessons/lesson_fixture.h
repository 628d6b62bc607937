#pragma once

// A class of the school year 2024/25 with students, a subject with two tracks and one lesson,
// written through the program's repositories before the application starts; and the ways to
// reach the lesson screen and the stored rows.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "data/database/tables.h"
#include "features/lessons/lesson_screen.h"
#include "ui/support/app_harness.h"

namespace vidaroradi::testing::ui {

struct LessonFixture {
  std::int64_t classId = 0;
  std::int64_t subjectId = 0;
  std::int64_t writtenId = 0;  // track "Klassenarbeiten"
  std::int64_t oralId = 0;     // track "Mitarbeit"
  std::int64_t lessonId = 0;   // 1 October 2024
  std::vector<std::int64_t> studentIds;  // in name order
};

LessonFixture prepareLessonClass(const std::filesystem::path& dataDir, int students = 4);

// Opens the lesson screen and waits for its view.
features::LessonView& openLesson(AppHarness& harness, const LessonFixture& fixture,
                                 std::int64_t lessonId);

// The lesson entries as the database holds them now, read through the application's own
// database.
std::vector<data::LessonEntry> storedEntries(AppHarness& harness);
std::vector<data::Lesson> storedLessons(AppHarness& harness);

}  // namespace vidaroradi::testing::ui
