#pragma once

// What the data tools (demo-data, screenshots) need to write data the way the program does:
// a clock they set while filling, and one program run's repositories over the database.

#include <atomic>
#include <cstdint>
#include <memory>

#include "data/checkpoints/checkpoint_service.h"
#include "data/checkpoints/class_writer.h"
#include "data/database/database.h"
#include "data/repositories/checkpoint_repository.h"
#include "data/repositories/class_repository.h"
#include "data/repositories/exam_repository.h"
#include "data/repositories/lesson_repository.h"
#include "data/repositories/preset_repository.h"
#include "data/repositories/student_repository.h"
#include "data/repositories/subject_repository.h"
#include "domain/date_time.h"

namespace vidaroradi::tools {

// The program's "now" during a fill: set by the tool, read by the repositories and the
// checkpoint service (the latter on the database worker, hence atomic).
class SettableClock {
 public:
  void set(domain::DateTime time) { now_->store(time.microseconds); }
  data::CheckpointService::Clock clock() const {
    return [now = now_] { return domain::DateTime{now->load()}; };
  }

 private:
  std::shared_ptr<std::atomic<std::int64_t>> now_ = std::make_shared<std::atomic<std::int64_t>>(0);
};

// One run of the program: its class writer starts with nothing covered, so the first change
// of every older class in it stores a sessionStart checkpoint, as it would for the teacher.
struct ProgramRun {
  ProgramRun(data::AppDatabase& database, const SettableClock& clock)
      : checkpoints(database, clock.clock()),
        writer(database, checkpoints),
        classes(database, writer, checkpoints),
        students(database, writer, clock.clock()),
        subjects(database, writer),
        exams(database, writer, clock.clock()),
        presets(database),
        checkpointList(checkpoints, writer),
        lessons(database, writer, clock.clock()) {}

  data::CheckpointService checkpoints;
  data::ClassWriter writer;
  data::ClassRepository classes;
  data::StudentRepository students;
  data::SubjectRepository subjects;
  data::ExamRepository exams;
  data::PresetRepository presets;
  data::CheckpointRepository checkpointList;
  data::LessonRepository lessons;
};

}  // namespace vidaroradi::tools
