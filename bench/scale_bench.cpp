// The costs that grow with the data, on data sets made by tools/demo-data through the
// program's own repositories (made once beside this program in build/bench/fixtures/):
//
// - "demo+huge": the demo data with a class of 250 students × 150 exams;
// - "ten-years+huge": the same after ten teacher-years (100 classes of 28 students, 280,000
//   results, 30 automatic checkpoints each).
//
// Each figure is printed beside a baseline measured in the same iterations:
// - restoring a checkpoint of a 28-student class and of the 250 × 150 class, beside the
//   smallest durable commit on the same file;
// - one grade typed into the 250 × 150 class: from the commit (the write's Task resolved on
//   the UI thread) until the live gradebook holds the grade, beside the bare write and beside
//   a full load of the class's gradebook (what every keystroke cost before it was patched);
// - the file: its size, the checkpoints' share, and the payload text they hold compressed.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/async/main_loop.h"
#include "data/checkpoints/checkpoint_service.h"
#include "data/checkpoints/class_snapshot.h"
#include "data/checkpoints/class_writer.h"
#include "data/checkpoints/payload_compression.h"
#include "data/database/database.h"
#include "data/database/database_file.h"
#include "data/gradebook.h"
#include "data/repositories/exam_repository.h"
#include "domain/grade.h"

namespace {

namespace fs = std::filesystem;
using namespace vidaroradi;
using namespace vidaroradi::data;
using SteadyClock = std::chrono::steady_clock;

fs::path ownDirectory() { return fs::canonical("/proc/self/exe").parent_path(); }

// The data set, made on first use with the demo-data tool and these arguments.
fs::path fixture(const std::string& name, const std::string& arguments) {
  fs::path directory = ownDirectory() / "fixtures" / name;
  fs::path file = directory / "vidaroradi.sqlite";
  if (fs::exists(file)) return file;
  fs::path tool = ownDirectory().parent_path() / "tools" / "demo-data";
  fs::path partial = ownDirectory() / "fixtures" / (name + ".partial");
  fs::remove_all(partial);
  std::string command = "'" + tool.string() + "' '" + partial.string() + "' " + arguments;
  if (std::system(command.c_str()) != 0) throw std::runtime_error("demo-data failed");
  fs::create_directories(directory.parent_path());
  fs::rename(partial, directory);
  return file;
}

fs::path tenYears() { return fixture("ten-years+huge", "--teacher-years 10 --huge-class"); }
fs::path demoWithHugeClass() { return fixture("demo+huge", "--huge-class"); }

// A copy of a fixture's database beside the build (not in /tmp, which may be memory, where
// a sync costs nothing).
class WorkingCopy {
 public:
  explicit WorkingCopy(const fs::path& source) {
    std::string pattern = (ownDirectory() / "scale-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    directory_ = pattern;
    fs::copy_file(source, file());
  }
  ~WorkingCopy() {
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
  }
  fs::path file() const { return directory_ / "vidaroradi.sqlite"; }

 private:
  fs::path directory_;
};

double millisecondsSince(SteadyClock::time_point start) {
  return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
}

double percentile(std::vector<double> samples, double p) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  auto index = static_cast<std::size_t>(p * static_cast<double>(samples.size() - 1) + 0.5);
  return samples[std::min(index, samples.size() - 1)];
}

std::int64_t classNamed(AppDatabase& database, const std::string& name) {
  return waitFor(database.read([name](ReadContext& context) {
    auto row = context.selectOne<SchoolClass>("WHERE \"name\" = ? ORDER BY \"id\" DESC", name);
    if (!row) throw std::runtime_error("The fixture has no class " + name);
    return row->id;
  }));
}

// The floor of every committed write: one row rewritten in a write job of its own, with the
// file's durable commit.
void smallestDurableCommit(AppDatabase& database, std::int64_t classId) {
  waitFor(database.write([classId](WriteContext& c) {
    c.connection().execute("UPDATE \"school_classes\" SET \"name\" = \"name\" WHERE \"id\" = ?",
                           classId);
  }));
}

// Restores a checkpoint of the class holding its current state (so every iteration replaces
// the class with itself): read and decode the payload, store the current state as
// beforeRestore, delete the class and insert all its rows again, in one transaction.
void restore(benchmark::State& state, const fs::path& source, const std::string& className) {
  WorkingCopy copy(source);
  auto database = waitFor(openDatabaseFile(copy.file(), std::nullopt));
  {
    CheckpointService checkpoints(*database);
    const std::int64_t classId = classNamed(*database, className);
    const std::int64_t checkpoint =
        waitFor(checkpoints.create(classId, domain::CheckpointKind::manual));
    double restoreTotal = 0;
    double commitTotal = 0;
    for (auto _ : state) {
      auto start = SteadyClock::now();
      benchmark::DoNotOptimize(waitFor(checkpoints.restore(checkpoint)));
      const double restored = millisecondsSince(start);
      restoreTotal += restored;
      state.SetIterationTime(restored / 1000.0);
      start = SteadyClock::now();
      smallestDurableCommit(*database, classId);
      commitTotal += millisecondsSince(start);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["restore_ms"] = restoreTotal / n;
    state.counters["commit_ms"] = commitTotal / n;
    state.counters["ratio"] = restoreTotal / commitTotal;
  }
  waitFor(database->close());
}

// One grade typed into the covered 250 × 150 class and Enter, over and over.
void keystroke(benchmark::State& state, const fs::path& source) {
  WorkingCopy copy(source);
  auto database = waitFor(openDatabaseFile(copy.file(), std::nullopt));
  {
    CheckpointService checkpoints(*database);
    ClassWriter writer(*database, checkpoints);
    ExamRepository exams(*database, writer, CheckpointService::systemNow);
    const std::int64_t classId = classNamed(*database, "Jahrgang 11");
    auto query = watchGradebook(*database, classId);
    while (!query->current().isData()) detail::iterateMainLoopOnce();
    const GradebookRef first = *query->current().value();
    const Exam exam = first->exams().back();
    const auto holds = [&](const Student& student, const domain::Grade& grade) {
      const GradebookRef& now = *query->current().value();
      auto shown = Gradebook::gradeOf(now->entry(exam, student));
      return shown && *shown == grade;
    };
    // The first change of the run stores the class's checkpoint; the iterations come after.
    waitFor(exams.setGrade(exam.id, first->students().front().id, domain::Grade{6}));
    while (!holds(first->students().front(), domain::Grade{6})) detail::iterateMainLoopOnce();

    std::vector<double> writeMs;
    std::vector<double> updateMs;
    std::vector<double> reloadMs;
    std::size_t next = 0;
    int value = 1;
    for (auto _ : state) {
      // Down the column, as the teacher types.
      const Student& student = first->students()[next++ % first->students().size()];
      const domain::Grade grade{value, domain::Tendency::minus};
      value = value % 5 + 1;
      auto start = SteadyClock::now();
      waitFor(exams.setGrade(exam.id, student.id, grade));
      const auto committed = SteadyClock::now();
      while (!holds(student, grade)) detail::iterateMainLoopOnce();
      updateMs.push_back(millisecondsSince(committed));
      writeMs.push_back(std::chrono::duration<double, std::milli>(committed - start).count());
      state.SetIterationTime(millisecondsSince(start) / 1000.0);

      start = SteadyClock::now();
      benchmark::DoNotOptimize(waitFor(database->read(
          [classId](ReadContext& context) { return loadGradebook(context, classId); })));
      reloadMs.push_back(millisecondsSince(start));
    }
    state.counters["update_p50_ms"] = percentile(updateMs, 0.5);
    state.counters["update_p95_ms"] = percentile(updateMs, 0.95);
    state.counters["write_p50_ms"] = percentile(writeMs, 0.5);
    state.counters["write_p95_ms"] = percentile(writeMs, 0.95);
    state.counters["reload_p50_ms"] = percentile(reloadMs, 0.5);
    state.counters["reload_p95_ms"] = percentile(reloadMs, 0.95);
  }
  waitFor(database->close());
}

// Sizes only: one iteration.
void fileSize(benchmark::State& state, const fs::path& source) {
  for (auto _ : state) {
    Connection connection = openKeyedConnection(source.string(), std::nullopt);
    auto sums = connection.prepare(
        "SELECT count(*), coalesce(sum(length(\"payload\")), 0) FROM \"checkpoints\"");
    sums.step();
    const double checkpoints = static_cast<double>(sums.getInt64(0));
    const double stored = static_cast<double>(sums.getInt64(1));
    double text = 0;
    auto payloads = connection.prepare("SELECT \"payload\" FROM \"checkpoints\"");
    while (payloads.step()) {
      const Bytes bytes = payloads.getBytes(0);
      auto unpacked = decompressPayload(bytes);
      text += static_cast<double>(unpacked ? unpacked->size() : bytes.data.size());
    }
    auto grades = connection.prepare("SELECT count(*) FROM \"grade_entries\"");
    grades.step();
    constexpr double kMb = 1e6;
    state.counters["file_mb"] = static_cast<double>(fs::file_size(source)) / kMb;
    state.counters["checkpoints"] = checkpoints;
    state.counters["payload_stored_mb"] = stored / kMb;
    state.counters["payload_text_mb"] = text / kMb;
    state.counters["grades"] = static_cast<double>(grades.getInt64(0));
  }
}

void registerAll() {
  for (const auto& [name, source] :
       {std::pair<std::string, fs::path (*)()>{"demo+huge", demoWithHugeClass},
        std::pair<std::string, fs::path (*)()>{"ten-years+huge", tenYears}}) {
    benchmark::RegisterBenchmark(("FileSize/" + name).c_str(),
                                 [source](benchmark::State& s) { fileSize(s, source()); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    if (name == "ten-years+huge") {
      benchmark::RegisterBenchmark(("Restore/28-students/" + name).c_str(),
                                   [source](benchmark::State& s) { restore(s, source(), "5a"); })
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->MinTime(2);
    }
    benchmark::RegisterBenchmark(
        ("Restore/250x150/" + name).c_str(),
        [source](benchmark::State& s) { restore(s, source(), "Jahrgang 11"); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2);
    benchmark::RegisterBenchmark(("Keystroke/250x150/" + name).c_str(),
                                 [source](benchmark::State& s) { keystroke(s, source()); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(200);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  registerAll();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
