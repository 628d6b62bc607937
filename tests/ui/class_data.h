#pragma once

// Filling the data directory before the application starts, through the program's own
// repositories on a real database file, for the class screens' tests.

#include <filesystem>
#include <functional>
#include <memory>

#include "data/async/main_loop.h"
#include "data/checkpoints/checkpoint_service.h"
#include "data/checkpoints/class_writer.h"
#include "data/database/database_file.h"
#include "data/repositories/class_repository.h"
#include "data/repositories/exam_repository.h"
#include "data/repositories/student_repository.h"
#include "data/repositories/subject_repository.h"
#include "l10n/formatting.h"

namespace vidaroradi::testing::ui {

struct Repositories {
  data::ClassRepository& classes;
  data::StudentRepository& students;
  data::SubjectRepository& subjects;
  data::ExamRepository& exams;
};

// Opens (creating) the data directory's database, runs fill with the repositories and
// closes the database again.
inline void fillClassData(const std::filesystem::path& dataDir,
                          const std::function<void(Repositories&)>& fill) {
  auto database = waitFor(data::openDatabaseFile(dataDir / "vidaroradi.sqlite", std::nullopt));
  {
    data::CheckpointService checkpoints(*database);
    data::ClassWriter writer(*database, checkpoints);
    data::ClassRepository classes(*database, writer, checkpoints);
    data::StudentRepository students(*database, writer, data::CheckpointService::systemNow);
    data::SubjectRepository subjects(*database, writer);
    data::ExamRepository exams(*database, writer, data::CheckpointService::systemNow);
    Repositories repositories{classes, students, subjects, exams};
    fill(repositories);
  }
  waitFor(database->close());
}

inline domain::DateTime day(int year, int month, int dayOfMonth) {
  return l10n::localDateTime(year, month, dayOfMonth);
}

}  // namespace vidaroradi::testing::ui
