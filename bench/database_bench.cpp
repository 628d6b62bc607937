// The cost of the database worker and of encryption, each beside a baseline measured in the
// same run:
// - one small write job (queued on the UI thread, committed with fsync on the worker, its
//   Task resumed on the UI loop) beside a raw sqlite3 insert + commit on the same kind of
//   file with the same durability settings;
// - opening an encrypted file beside opening a plain one.
// The ratios are printed after the table.

#include <benchmark/benchmark.h>
#include <glib.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include "data/async/main_loop.h"
#include "data/database/database.h"
#include "data/database/database_file.h"

namespace {

using namespace vidaroradi;
using namespace vidaroradi::data;

class BenchDir {
 public:
  BenchDir() {
    // Beside the build by default: /tmp may be memory, where fsync costs nothing.
    const char* base = std::getenv("VIDARORADI_BENCH_DIR");
    std::string pattern = (std::filesystem::path(base ? base : ".") / "db-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = std::filesystem::absolute(pattern);
  }
  ~BenchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::filesystem::path file(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

CheckpointPatch smallRow() {
  return CheckpointPatch{.classId = 1,
                         .className = "7b",
                         .startYear = 2024,
                         .createdAt = domain::DateTime::fromSeconds(1'714'566'605),
                         .kind = domain::CheckpointKind::manual,
                         .payload = "{}"};
}

void check(sqlite3* db, int rc) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
}

// The baseline: a raw connection with the same durability settings and the same table.
class RawDatabase {
 public:
  explicit RawDatabase(const std::string& file) {
    check(db_, sqlite3_open(file.c_str(), &db_));
    check(db_, sqlite3_exec(
                   db_,
                   "PRAGMA journal_mode = DELETE; PRAGMA synchronous = EXTRA;"
                   "CREATE TABLE \"checkpoints\" (\"id\" INTEGER NOT NULL PRIMARY KEY "
                   "AUTOINCREMENT, \"class_id\" INTEGER NOT NULL, \"class_name\" TEXT NOT "
                   "NULL, \"start_year\" INTEGER NOT NULL, \"created_at\" INTEGER NOT NULL, "
                   "\"kind\" TEXT NOT NULL, \"label\" TEXT NULL, \"payload\" TEXT NOT NULL)",
                   nullptr, nullptr, nullptr));
  }
  ~RawDatabase() { sqlite3_close(db_); }

  std::int64_t insertAndCommit() {
    check(db_, sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
    sqlite3_stmt* insert = nullptr;
    check(db_, sqlite3_prepare_v2(db_,
                                  "INSERT INTO \"checkpoints\" (\"class_id\", \"class_name\", "
                                  "\"start_year\", \"created_at\", \"kind\", \"payload\") "
                                  "VALUES (?, ?, ?, ?, ?, ?)",
                                  -1, &insert, nullptr));
    sqlite3_bind_int64(insert, 1, 1);
    sqlite3_bind_text(insert, 2, "7b", -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(insert, 3, 2024);
    sqlite3_bind_int64(insert, 4, 1'714'566'605);
    sqlite3_bind_text(insert, 5, "manual", -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 6, "{}", -1, SQLITE_TRANSIENT);
    check(db_, sqlite3_step(insert));
    sqlite3_finalize(insert);
    check(db_, sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr));
    return sqlite3_last_insert_rowid(db_);
  }

 private:
  sqlite3* db_ = nullptr;
};

// The two alternate within each iteration, so that the noise of a shared disk falls on both
// alike; the counters hold their mean times and the ratio.
void WriteJobVsRawInsert(benchmark::State& state) {
  BenchDir dir;
  auto db = waitFor(openDatabaseFile(dir.file("worker.sqlite"), std::nullopt));
  RawDatabase raw(dir.file("raw.sqlite").string());
  double workerSeconds = 0;
  double rawSeconds = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(raw.insertAndCommit());
    auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(
        waitFor(db->write([](WriteContext& ctx) { return ctx.insert(smallRow()); })));
    auto t2 = std::chrono::steady_clock::now();
    rawSeconds += std::chrono::duration<double>(t1 - t0).count();
    workerSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  waitFor(db->close());
  const double n = static_cast<double>(state.iterations());
  state.counters["worker_us"] = workerSeconds / n * 1e6;
  state.counters["raw_us"] = rawSeconds / n * 1e6;
  state.counters["ratio"] = rawSeconds > 0 ? workerSeconds / rawSeconds : 0;
}
BENCHMARK(WriteJobVsRawInsert)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(3);

void openAndClose(benchmark::State& state, std::optional<std::string> password) {
  BenchDir dir;
  const auto file = dir.file("open.sqlite");
  {
    auto db = waitFor(openDatabaseFile(file, std::nullopt));
    if (password) waitFor(db->changeKey(password));
    waitFor(db->close());
  }
  for (auto _ : state) {
    auto db = waitFor(openDatabaseFile(file, password));
    waitFor(db->close());
  }
}

void OpenPlainFile(benchmark::State& state) { openAndClose(state, std::nullopt); }
BENCHMARK(OpenPlainFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void OpenEncryptedFile(benchmark::State& state) { openAndClose(state, "geheim"); }
BENCHMARK(OpenEncryptedFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps the mean time per iteration of every benchmark for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      seconds[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
    }
  }
  std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto ratio = [&](const char* name, const char* baseline, const char* target) {
    auto a = reporter.seconds.find(name);
    auto b = reporter.seconds.find(baseline);
    if (a == reporter.seconds.end() || b == reporter.seconds.end() || b->second <= 0) return;
    std::printf("%s / %s = %.2f%s\n", name, baseline, a->second / b->second, target);
  };
  ratio("OpenEncryptedFile/real_time", "OpenPlainFile/real_time", "");
  benchmark::Shutdown();
  return 0;
}
