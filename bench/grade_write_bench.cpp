// One grade typed into a large class that already has its checkpoint of this run: from the
// call of ExamRepository::setGrade until its Task resolves on the UI thread (the exam read,
// the class writer's transaction with its durable commit, the change notification). Beside
// it, the floor: the same row written with the plain SQLite API as INSERT OR REPLACE and
// COMMIT, with the same journal and synchronous settings.
//
// The fixture is the large demo data set, made once by the demo-data tool beside this
// program (build/tools/demo-data) in build/bench/fixtures/large; each benchmark works on its
// own copy of the database file.

#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "large_fixture.h"
#include "data/async/main_loop.h"
#include "data/checkpoints/checkpoint_service.h"
#include "data/checkpoints/class_writer.h"
#include "data/database/database.h"
#include "data/database/database_file.h"
#include "data/repositories/exam_repository.h"
#include "domain/grade.h"

namespace {

namespace fs = std::filesystem;
using namespace vidaroradi;

fs::path largeFixture() { return bench::largeFixtureDirectory() / "vidaroradi.sqlite"; }

class TempCopy {
 public:
  TempCopy() {
    std::string pattern = (fs::temp_directory_path() / "vidaroradi-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    directory_ = pattern;
    fs::copy_file(largeFixture(), file());
  }
  ~TempCopy() {
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
  }
  fs::path file() const { return directory_ / "vidaroradi.sqlite"; }

 private:
  fs::path directory_;
};

// The large class and one of its exams (graded directly) and students.
struct Target {
  std::int64_t classId = 0;
  std::int64_t examId = 0;
  std::int64_t studentId = 0;
};

Target findTarget(data::AppDatabase& database) {
  return waitFor(database.read([](data::ReadContext& context) {
    auto statement = context.connection().query(
        "SELECT c.\"id\", e.\"id\", (SELECT min(st.\"id\") FROM \"students\" st"
        " WHERE st.\"class_id\" = c.\"id\")"
        " FROM \"school_classes\" c JOIN \"subjects\" s ON s.\"class_id\" = c.\"id\""
        " JOIN \"tracks\" t ON t.\"subject_id\" = s.\"id\" JOIN \"exams\" e ON e.\"track_id\" = "
        "t.\"id\""
        " WHERE c.\"name\" = ? AND e.\"mode\" = 'direct' ORDER BY e.\"id\" LIMIT 1",
        "Q1 Großkurs");
    if (!statement.step()) throw std::runtime_error("The fixture has no large class");
    return Target{statement.getInt64(0), statement.getInt64(1), statement.getInt64(2)};
  }));
}

void BM_SetGradeCoveredLargeClass(benchmark::State& state) {
  TempCopy copy;
  auto database = waitFor(data::openDatabaseFile(copy.file(), std::nullopt));
  {
    data::CheckpointService checkpoints(*database);
    data::ClassWriter writer(*database, checkpoints);
    data::ExamRepository exams(*database, writer, data::CheckpointService::systemNow);
    Target target = findTarget(*database);
    // The first change of the run stores the class's checkpoint; the benchmark measures the
    // changes after it.
    waitFor(exams.setGrade(target.examId, target.studentId, domain::Grade{3}));
    int grade = 1;
    for (auto _ : state) {
      waitFor(exams.setGrade(target.examId, target.studentId,
                             domain::Grade{grade, domain::Tendency::minus}));
      grade = grade % 5 + 1;
    }
  }
  waitFor(database->close());
}
BENCHMARK(BM_SetGradeCoveredLargeClass)->Unit(benchmark::kMillisecond)->UseRealTime();

void check(sqlite3* db, int rc) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    throw std::runtime_error(sqlite3_errmsg(db));
  }
}

void BM_RawSqliteInsertCommit(benchmark::State& state) {
  TempCopy copy;
  Target target;
  {
    auto database = waitFor(data::openDatabaseFile(copy.file(), std::nullopt));
    target = findTarget(*database);
    waitFor(database->close());
  }
  sqlite3* db = nullptr;
  check(db, sqlite3_open(copy.file().c_str(), &db));
  check(db, sqlite3_exec(db,
                         "PRAGMA journal_mode = DELETE; PRAGMA synchronous = EXTRA;"
                         " PRAGMA foreign_keys = ON;",
                         nullptr, nullptr, nullptr));
  sqlite3_stmt* insert = nullptr;
  check(db, sqlite3_prepare_v2(db,
                               "INSERT OR REPLACE INTO grade_entries (exam_id, student_id, state,"
                               " grade, tendency, points) VALUES (?, ?, 'graded', ?, 1, NULL)",
                               -1, &insert, nullptr));
  int grade = 1;
  for (auto _ : state) {
    check(db, sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
    sqlite3_bind_int64(insert, 1, target.examId);
    sqlite3_bind_int64(insert, 2, target.studentId);
    sqlite3_bind_int(insert, 3, grade);
    check(db, sqlite3_step(insert));
    sqlite3_reset(insert);
    check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
    grade = grade % 5 + 1;
  }
  sqlite3_finalize(insert);
  sqlite3_close(db);
}
BENCHMARK(BM_RawSqliteInsertCommit)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
