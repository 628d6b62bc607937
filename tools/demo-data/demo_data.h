#pragma once

// Fills a fresh data directory with realistic, reproducible demo data through the program's
// own database layer and repositories: the same seed and the same fixed dates give the same
// rows on every run.

#include <filesystem>

namespace vidaroradi::tools {

struct DemoOptions {
  // Adds a large class: 40 students, 15 subjects with 3 tracks each, 10 exams per track, all
  // graded.
  bool large = false;
  // Adds this many school years of ordinary classes before the demo's own years (ten classes
  // of 28 students per year, each with its 30 automatic checkpoints).
  int teacherYears = 0;
  // Adds a class of 250 students with 150 exams.
  bool hugeClass = false;
};

// Creates "vidaroradi.sqlite" in the directory (created when missing). Throws when the file
// exists already, or on any database failure. Runs the main loop while it waits.
void fillDemoData(const std::filesystem::path& dataDirectory, const DemoOptions& options);

}  // namespace vidaroradi::tools
