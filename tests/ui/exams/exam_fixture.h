#pragma once

// A class with one subject, one track and one exam, written through the repositories into
// the harness's data directory before the application starts; and the ways to reach the
// exam screen's parts.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "features/exams/exam_screen.h"
#include "ui/support/app_harness.h"

namespace vidaroradi::testing::ui {

struct ExamFixture {
  std::int64_t classId = 0;
  std::int64_t subjectId = 0;
  std::int64_t trackId = 0;
  std::int64_t examId = 0;
  std::vector<std::int64_t> studentIds;  // in name order
};

struct ExamFixtureOptions {
  int students = 4;
  // Last and first names instead of "Schüler01, Anna" …; `students` is then their number.
  std::vector<std::pair<std::string, std::string>> names;
  // Deactivated (before the exam was created) by index.
  std::vector<int> deactivated;
  // Points grading with this total.
  std::optional<double> totalPoints;
  // No preset is the default.
  bool withoutDefaultPreset = false;
};

// Fills the data directory: students "Schüler01, Anna" … in name order.
ExamFixture prepareExamClass(const std::filesystem::path& dataDir,
                             const ExamFixtureOptions& options = {});

// Opens the exam screen and waits for its view.
features::ExamView& openExam(AppHarness& harness, const ExamFixture& fixture);

// The exam screen's view on screen, or null.
features::ExamView* examView(AppHarness& harness);

// The stored exam and entries as the application's gradebook holds them now.
data::GradebookRef currentGradebook(AppHarness& harness, std::int64_t classId);

// Types into a row's cell (giving it the focus) and presses Enter, then lets the write
// come back.
void typeIntoRow(features::EntryRow& row, const std::string& text);
// The same typed key by key into the window, Enter included, as the keyboard sends them.
void typeKeysIntoRow(features::EntryRow& row, const std::string& text);

// Waits until the database work in flight has come back through the gradebook.
void settleWrites();

}  // namespace vidaroradi::testing::ui
