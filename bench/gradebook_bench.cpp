// Loading and building the gradebook of a large class, beside the same seven reads done with
// plain sqlite3 calls in the same run; one grade typed until the new gradebook arrives, beside
// the bare write; the gradebook's memory; creating and restoring a checkpoint of that class,
// beside the smallest durable commit measured in the same iterations.
//
// The class: 40 students, 15 subjects with 3 tracks each, 10 exams per track, a grade for
// every student in every exam (18,000 entries) and both term grades in every subject.

#include <benchmark/benchmark.h>
#include <glib.h>
#include <malloc.h>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/async/main_loop.h"
#include "data/checkpoints/checkpoint_service.h"
#include "data/checkpoints/class_writer.h"
#include "data/database/database.h"
#include "data/database/database_file.h"
#include "data/gradebook.h"
#include "data/repositories/class_repository.h"
#include "data/repositories/exam_repository.h"
#include "domain/grade.h"

namespace {

using namespace vidaroradi;
using namespace vidaroradi::data;

struct LargeClass {
  std::filesystem::path dir;
  std::shared_ptr<AppDatabase> db;
  std::unique_ptr<CheckpointService> checkpoints;
  std::unique_ptr<ClassWriter> writer;
  std::int64_t classId = 0;

  LargeClass() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vidaroradi-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    dir = pattern;
    db = waitFor(openDatabaseFile(dir / "vidaroradi.sqlite", std::nullopt));
    checkpoints = std::make_unique<CheckpointService>(*db);
    writer = std::make_unique<ClassWriter>(*db, *checkpoints);
    ClassRepository classes(*db, *writer, *checkpoints);
    classId = waitFor(classes.create("10a", 2024));
    waitFor(writer->write(classId, [id = classId](WriteContext& c) { fill(c, id); }));
  }
  ~LargeClass() {
    writer.reset();
    checkpoints.reset();
    waitFor(db->close());
    db.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  static void fill(WriteContext& c, std::int64_t classId) {
    const auto day = [](int n) { return domain::DateTime::fromSeconds(1'725'000'000 + n * 86'400); };
    std::vector<std::int64_t> students;
    for (int i = 0; i < 40; ++i) {
      students.push_back(c.insert(StudentPatch{.classId = classId,
                                               .firstName = "Vorname " + std::to_string(i),
                                               .lastName = "Nachname " + std::to_string(39 - i),
                                               .avatarSeed = newAvatarSeed()}));
    }
    for (int s = 0; s < 15; ++s) {
      auto subject = c.insert(
          SubjectPatch{.classId = classId, .name = "Fach " + std::to_string(s), .position = s});
      for (int t = 0; t < 3; ++t) {
        auto track = c.insert(TrackPatch{.subjectId = subject,
                                         .name = "Bereich " + std::to_string(t),
                                         .weight = 1.0 + t,
                                         .position = t});
        for (int e = 0; e < 10; ++e) {
          auto exam = c.insert(ExamPatch{
              .trackId = track,
              .name = "Arbeit " + std::to_string(e),
              .date = day(e * 30 + t),
              .mode = domain::GradingMode::points,
              .totalPoints = std::optional(40.0),
              .bounds = std::optional<Bounds>(Bounds{0.92, 0.81, 0.67, 0.5, 0.3})});
          for (std::size_t k = 0; k < students.size(); ++k) {
            c.insert(GradeEntryPatch{.examId = exam,
                                     .studentId = students[k],
                                     .state = domain::GradeState::graded,
                                     .grade = std::optional(1 + static_cast<int>((k + e) % 6)),
                                     .tendency = static_cast<int>(k % 3) - 1,
                                     .points = std::optional(20.5)});
          }
        }
      }
      for (auto student : students) {
        for (auto term : {domain::Term::midterm, domain::Term::finalTerm}) {
          c.insert(TermGradePatch{.studentId = student, .subjectId = subject, .term = term, .grade = 3});
        }
      }
    }
  }
};

LargeClass& largeClass() {
  static LargeClass instance;
  return instance;
}

// ---- The baseline: the seven reads with plain sqlite3 calls ---------------------------------

std::string marks(std::size_t n) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) text += i == 0 ? "?" : ",?";
  return text;
}

// Steps through every row and touches every column; collects column 0 (the ids) when asked.
std::vector<std::int64_t> stepAll(sqlite3* db, const std::string& sql,
                                  const std::vector<std::int64_t>& ids, bool collect,
                                  std::size_t& cells) {
  std::vector<std::int64_t> result;
  for (std::size_t start = 0; start < ids.size(); start += 500) {
    std::size_t count = std::min<std::size_t>(500, ids.size() - start);
    sqlite3_stmt* statement = nullptr;
    std::string text = sql + " IN (" + marks(count) + ")";
    sqlite3_prepare_v2(db, text.c_str(), -1, &statement, nullptr);
    for (std::size_t i = 0; i < count; ++i) {
      sqlite3_bind_int64(statement, static_cast<int>(i + 1), ids[start + i]);
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
      int columns = sqlite3_column_count(statement);
      for (int c = 0; c < columns; ++c) {
        if (sqlite3_column_type(statement, c) == SQLITE_TEXT) {
          benchmark::DoNotOptimize(sqlite3_column_text(statement, c));
        } else {
          benchmark::DoNotOptimize(sqlite3_column_int64(statement, c));
        }
        ++cells;
      }
      if (collect) result.push_back(sqlite3_column_int64(statement, 0));
    }
    sqlite3_finalize(statement);
  }
  return result;
}

std::size_t rawSevenReads(sqlite3* db, std::int64_t classId) {
  std::size_t cells = 0;
  const std::vector<std::int64_t> klass{classId};
  stepAll(db, "SELECT * FROM school_classes WHERE id", klass, false, cells);
  stepAll(db, "SELECT * FROM students WHERE class_id", klass, false, cells);
  auto subjects = stepAll(db, "SELECT * FROM subjects WHERE class_id", klass, true, cells);
  auto tracks = stepAll(db, "SELECT * FROM tracks WHERE subject_id", subjects, true, cells);
  auto exams = stepAll(db, "SELECT * FROM exams WHERE track_id", tracks, true, cells);
  stepAll(db, "SELECT * FROM grade_entries WHERE exam_id", exams, false, cells);
  stepAll(db, "SELECT * FROM term_grades WHERE subject_id", subjects, false, cells);
  return cells;
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// Each iteration: the raw reads, then the gradebook's load and build through the database
// worker. The measured time is the gradebook's; the raw time and the ratio are counters.
void BM_GradebookLoadAndBuild(benchmark::State& state) {
  LargeClass& fixture = largeClass();
  Connection raw = openKeyedConnection(fixture.db->file(), std::nullopt);
  double rawTotal = 0;
  double gradebookTotal = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(rawSevenReads(raw.handle(), fixture.classId));
    rawTotal += millisecondsSince(start);

    start = std::chrono::steady_clock::now();
    GradebookRef book = waitFor(fixture.db->read(
        [id = fixture.classId](ReadContext& c) { return loadGradebook(c, id); }));
    double elapsed = millisecondsSince(start);
    gradebookTotal += elapsed;
    state.SetIterationTime(elapsed / 1000.0);
    if (!book || book->exams().size() != 450) state.SkipWithError("unexpected gradebook");
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["raw_ms"] = rawTotal / n;
  state.counters["gradebook_ms"] = gradebookTotal / n;
  state.counters["ratio"] = gradebookTotal / rawTotal;
}
BENCHMARK(BM_GradebookLoadAndBuild)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);

// Wall and process CPU time of one part of an iteration. The database work runs on the
// worker, so the benchmark thread's own CPU time says nothing: this takes the whole
// process's (worker included).
class Stopwatch {
 public:
  Stopwatch() : wall_(std::chrono::steady_clock::now()), cpu_(std::clock()) {}
  double wallMs() const { return millisecondsSince(wall_); }
  double cpuMs() const {
    return 1000.0 * static_cast<double>(std::clock() - cpu_) / CLOCKS_PER_SEC;
  }

 private:
  std::chrono::steady_clock::time_point wall_;
  std::clock_t cpu_;
};

// Sums of wall and CPU time over the iterations, reported per iteration.
struct Totals {
  double wall = 0;
  double cpu = 0;
  void add(const Stopwatch& watch) {
    wall += watch.wallMs();
    cpu += watch.cpuMs();
  }
  void report(benchmark::State& state, const std::string& name) const {
    const auto n = static_cast<double>(state.iterations());
    state.counters[name + "_ms"] = wall / n;
    state.counters[name + "_cpu_ms"] = cpu / n;
  }
};

// The floor of every committed write: one row rewritten in a write job of its own, with the
// file's durable commit (journal written, synced, deleted, directory synced).
void smallestDurableCommit(LargeClass& fixture) {
  waitFor(fixture.db->write([id = fixture.classId](WriteContext& c) {
    c.connection().execute("UPDATE \"school_classes\" SET \"name\" = \"name\" WHERE \"id\" = ?",
                           id);
  }));
}

// One grade typed into the covered class: from the call of setGrade until the gradebook
// with that grade is delivered on the UI thread by watchGradebook. Beside it the bare write
// (until setGrade's Task resolves) of the same iterations.
void BM_SetGradeUntilGradebook(benchmark::State& state) {
  LargeClass& fixture = largeClass();
  ExamRepository exams(*fixture.db, *fixture.writer, CheckpointService::systemNow);
  auto query = watchGradebook(*fixture.db, fixture.classId);
  GradebookRef latest;
  auto subscription = query->subscribe([&latest](const AsyncValue<GradebookRef>& value) {
    if (value.isData()) latest = *value.value();
  });
  while (!query->current().isData()) detail::iterateMainLoopOnce();
  const GradebookRef first = *query->current().value();
  const Exam exam = first->exams().front();
  const Student student = first->students().front();
  const auto waitForGrade = [&](const domain::Grade& grade) {
    while (!latest) detail::iterateMainLoopOnce();
    while (true) {
      auto shown = Gradebook::gradeOf(latest->entry(exam, student));
      if (shown && shown->value == grade.value && shown->tendency == grade.tendency) return;
      detail::iterateMainLoopOnce();
    }
  };
  // The first change of the run stores the class's checkpoint; the iterations come after it.
  waitFor(exams.setGrade(exam.id, student.id, domain::Grade{6}));
  waitForGrade(domain::Grade{6});

  Totals write;
  Totals delivered;
  int value = 1;
  for (auto _ : state) {
    const domain::Grade grade{value, domain::Tendency::minus};
    latest.reset();
    Stopwatch watch;
    waitFor(exams.setGrade(exam.id, student.id, grade));
    write.add(watch);
    waitForGrade(grade);
    delivered.add(watch);
    state.SetIterationTime(watch.wallMs() / 1000.0);
    value = value % 5 + 1;
  }
  write.report(state, "write");
  delivered.report(state, "delivered");
}
BENCHMARK(BM_SetGradeUntilGradebook)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);

// The heap that a loaded gradebook of the large class keeps (mallinfo2 over all arenas, the
// connection's page cache warmed by an earlier load), beside the size of the class's
// checkpoint payload.
void BM_GradebookMemory(benchmark::State& state) {
  LargeClass& fixture = largeClass();
  Connection raw = openKeyedConnection(fixture.db->file(), std::nullopt);
  ReadContext context(raw);
  loadGradebook(context, fixture.classId);  // warms the page cache
  double retained = 0;
  for (auto _ : state) {
    malloc_trim(0);
    const auto before = mallinfo2().uordblks;
    GradebookRef book = loadGradebook(context, fixture.classId);
    const auto after = mallinfo2().uordblks;
    retained = static_cast<double>(after) - static_cast<double>(before);
    benchmark::DoNotOptimize(book);
  }
  state.counters["gradebook_mb"] = retained / (1024.0 * 1024.0);
  state.counters["payload_mb"] =
      static_cast<double>(ClassSnapshot::capture(context, fixture.classId).encode().size()) /
      (1024.0 * 1024.0);
}
BENCHMARK(BM_GradebookMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

// Capture, encode, insert and prune in one committed transaction.
void BM_CheckpointCreate(benchmark::State& state) {
  LargeClass& fixture = largeClass();
  Totals create;
  Totals commit;
  for (auto _ : state) {
    Stopwatch watch;
    benchmark::DoNotOptimize(waitFor(
        fixture.checkpoints->create(fixture.classId, domain::CheckpointKind::sessionStart)));
    create.add(watch);
    state.SetIterationTime(watch.wallMs() / 1000.0);
    Stopwatch floor;
    smallestDurableCommit(fixture);
    commit.add(floor);
  }
  create.report(state, "create");
  commit.report(state, "commit");
}
BENCHMARK(BM_CheckpointCreate)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);

// Read and decode the payload, store the current state as beforeRestore, delete the class and
// insert all its rows again, in one committed transaction.
void BM_CheckpointRestore(benchmark::State& state) {
  LargeClass& fixture = largeClass();
  auto checkpoint =
      waitFor(fixture.checkpoints->create(fixture.classId, domain::CheckpointKind::manual));
  Totals restore;
  Totals commit;
  for (auto _ : state) {
    Stopwatch watch;
    benchmark::DoNotOptimize(waitFor(fixture.checkpoints->restore(checkpoint)));
    restore.add(watch);
    state.SetIterationTime(watch.wallMs() / 1000.0);
    Stopwatch floor;
    smallestDurableCommit(fixture);
    commit.add(floor);
  }
  restore.report(state, "restore");
  commit.report(state, "commit");
}
BENCHMARK(BM_CheckpointRestore)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

BENCHMARK_MAIN();

