// Automatic backups of the large demo data set. Beside the manual export of the same data in
// the same run (target: the automatic backup, with its rotation, within 1.1 × the export),
// and typing while backups run one after another (target: the keystroke path's p95 within
// 1.2 × its p95 when nothing else runs). Typing is a grade stored every 50 ms, ten times
// the pace of a fast teacher; the backups move on in the pauses, and their count is reported.
//
// The fixture is the large demo data set, made once by the demo-data tool beside this
// program (build/tools/demo-data) in build/bench/fixtures/large; the benchmarks work on a
// copy of it.

#include <benchmark/benchmark.h>
#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "large_fixture.h"
#include "data/async/main_loop.h"
#include "data/backup/auto_backup_writer.h"
#include "data/backup/backup_service.h"
#include "data/checkpoints/checkpoint_service.h"
#include "data/checkpoints/class_writer.h"
#include "data/database/database_file.h"
#include "data/repositories/exam_repository.h"
#include "domain/grade.h"

namespace {

namespace fs = std::filesystem;
using namespace vidaroradi;
using Clock = std::chrono::steady_clock;

fs::path largeFixture() { return bench::largeFixtureDirectory(); }

// A copy of the fixture's data directory and an empty backup folder, opened once per run.
struct DataSet {
  fs::path dir;
  data::AppPaths paths;
  fs::path folder;
  std::shared_ptr<data::AppDatabase> database;
  std::int64_t examId = 0;
  std::int64_t studentId = 0;

  DataSet() {
    std::string pattern = (fs::temp_directory_path() / "vidaroradi-auto-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir = pattern;
    paths = data::AppPaths{dir / "data"};
    folder = dir / "stick";
    fs::copy(largeFixture(), paths.root, fs::copy_options::recursive);
    fs::create_directories(folder);
    database = waitFor(data::openDatabaseFile(paths.databaseFile(), std::nullopt));
    std::tie(examId, studentId) = waitFor(database->read([](data::ReadContext& context) {
      auto statement = context.connection().query(
          "SELECT e.\"id\", (SELECT min(st.\"id\") FROM \"students\" st"
          " WHERE st.\"class_id\" = c.\"id\")"
          " FROM \"school_classes\" c JOIN \"subjects\" s ON s.\"class_id\" = c.\"id\""
          " JOIN \"tracks\" t ON t.\"subject_id\" = s.\"id\" JOIN \"exams\" e"
          " ON e.\"track_id\" = t.\"id\""
          " WHERE c.\"name\" = ? AND e.\"mode\" = 'direct' ORDER BY e.\"id\" LIMIT 1",
          "Q1 Großkurs");
      if (!statement.step()) throw std::runtime_error("The fixture has no large class");
      return std::pair{statement.getInt64(0), statement.getInt64(1)};
    }));
  }
  ~DataSet() {
    waitFor(database->close());
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
};

DataSet& dataSet() {
  static DataSet set;
  return set;
}

void BM_ManualExport(benchmark::State& state) {
  auto& set = dataSet();
  const data::BackupService service;
  const fs::path target = set.dir / "export.vidaroradi";
  for (auto _ : state) waitFor(service.exportBackup(set.database, set.paths, target));
  state.counters["MB"] = static_cast<double>(fs::file_size(target)) / 1e6;
}
BENCHMARK(BM_ManualExport)->Unit(benchmark::kMillisecond)->UseRealTime();

std::int64_t secondsCounter = 1'781'500'000;

domain::DateTime nextBackupTime() { return domain::DateTime::fromSeconds(++secondsCounter); }

void BM_AutoBackup(benchmark::State& state) {
  auto& set = dataSet();
  for (auto _ : state) {
    waitFor(data::writeAutoBackup(set.database, set.paths, set.folder, 10, nextBackupTime));
  }
}
BENCHMARK(BM_AutoBackup)->Unit(benchmark::kMillisecond)->UseRealTime();

// Automatic backups one after another until `stop` is set.
Task<void> keepBackingUp(std::shared_ptr<bool> stop, std::shared_ptr<int> count) {
  auto& set = dataSet();
  while (!*stop) {
    Task<domain::DateTime> writing =
        data::writeAutoBackup(set.database, set.paths, set.folder, 10, nextBackupTime);
    co_await writing;
    ++*count;
  }
}

// Each keystroke (a grade written through the repository until its Task resolves), timed
// one by one for the percentiles; one every kTypingInterval, the main loop running between.
constexpr auto kTypingInterval = std::chrono::milliseconds(50);

// Runs the main loop (asleep while nothing is due) until the time.
void runMainLoopUntil(Clock::time_point when) {
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(when - Clock::now());
  if (wait.count() <= 0) return;
  bool due = false;
  g_timeout_add(static_cast<guint>(wait.count()),
                [](gpointer flag) -> gboolean {
                  *static_cast<bool*>(flag) = true;
                  return G_SOURCE_REMOVE;
                },
                &due);
  while (!due) g_main_context_iteration(nullptr, TRUE);
}

void typeGrades(benchmark::State& state, bool duringBackups) {
  auto& set = dataSet();
  data::CheckpointService checkpoints(*set.database);
  data::ClassWriter writer(*set.database, checkpoints);
  data::ExamRepository exams(*set.database, writer, data::CheckpointService::systemNow);
  waitFor(exams.setGrade(set.examId, set.studentId, domain::Grade{3}));

  auto stop = std::make_shared<bool>(false);
  auto backups = std::make_shared<int>(0);
  Task<void> background = duringBackups ? keepBackingUp(stop, backups) : readyTask();
  std::vector<double> latencies;
  int grade = 1;
  auto next = Clock::now();
  for (auto _ : state) {
    next += kTypingInterval;
    const auto start = Clock::now();
    waitFor(exams.setGrade(set.examId, set.studentId,
                           domain::Grade{grade, domain::Tendency::minus}));
    latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    grade = grade % 5 + 1;
    runMainLoopUntil(next);
  }
  *stop = true;
  waitFor(std::move(background));
  std::sort(latencies.begin(), latencies.end());
  auto at = [&](double share) {
    return latencies[std::min(latencies.size() - 1,
                              static_cast<std::size_t>(share * static_cast<double>(latencies.size())))];
  };
  state.counters["p50_ms"] = at(0.50);
  state.counters["p95_ms"] = at(0.95);
  state.counters["backups"] = *backups;
}
void BM_TypingIdle(benchmark::State& state) { typeGrades(state, false); }
BENCHMARK(BM_TypingIdle)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);
void BM_TypingDuringAutoBackups(benchmark::State& state) { typeGrades(state, true); }
BENCHMARK(BM_TypingDuringAutoBackups)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
