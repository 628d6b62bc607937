#pragma once

// The data set the screenshots show: a class 7b with twelve students, four subjects with
// written and oral areas, graded exams, half-year grades and a few checkpoints, made through
// the repositories and the class writer over several simulated runs of the program. Two
// further classes fill the start screen.

#include <cstdint>
#include <filesystem>

namespace vidaroradi::tools {

// What the screenshots navigate to.
struct ShotIds {
  std::int64_t classId = 0;   // 7b
  std::int64_t studentId = 0;  // a student with results in every subject and term grades
  std::int64_t subjectId = 0;  // Mathematik
  std::int64_t examId = 0;     // the newest maths test: points, partly graded, one absent
  std::int64_t hardExamId = 0;  // an English test with too many results below "ausreichend"
  std::int64_t lessonId = 0;    // a biology lesson with marks, absences and notes
};

// Creates the database in the data directory. Runs the main loop while it waits.
ShotIds fillShotData(const std::filesystem::path& dataDir, int startYear);

}  // namespace vidaroradi::tools
