// Writing and reading a backup of a data set with 200 student pictures. The baseline is the
// `zip` command-line tool packing the same files (pictures stored, the rest deflated, as the
// backup does) in the same run, once as it leaves its file and once flushed to disk like the
// export's. Target: export within 1.5 × the tool's time.
//
// And ten teacher-years (tools/demo-data --teacher-years 10, made once in
// build/bench/fixtures/ten-years): an export and an import, each in a process of its own
// (this program started again with --probe) so that each peak of memory is its own, beside
// the tool packing and flushing the same database. Target: peak memory growth of each at
// most 64 MiB, export within 1.5 × the tool.

#include <benchmark/benchmark.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "data/async/main_loop.h"
#include "data/backup/backup_service.h"
#include "data/database/database_file.h"
#include "data/storage/durable_file.h"
#include "data/storage/picture_store.h"
#include "large_fixture.h"

namespace {

using namespace vidaroradi;
using namespace vidaroradi::data;

constexpr int pictureCount = 200;

// A 512 × 512 JPEG of quality 90 with photo-like noise, different for each seed.
std::string picture(std::uint32_t seed) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 512, 512);
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  for (int y = 0; y < 512; ++y) {
    for (int x = 0; x < 512 * 3; ++x) {
      seed = seed * 1664525u + 1013904223u;
      pixels[y * stride + x] = static_cast<guchar>((x / 7 + y / 5 + (seed >> 27)) & 0xff);
    }
  }
  gchar* buffer = nullptr;
  gsize size = 0;
  gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "jpeg", nullptr, "quality", "90", nullptr);
  g_object_unref(pixbuf);
  std::string jpeg(buffer, size);
  g_free(buffer);
  return jpeg;
}

// The data set, made once per run: 20 classes of 25 students, each with a picture, and
// 200 checkpoints with sizeable payloads; the 200 pictures; the manifest for the tool.
struct DataSet {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "vidaroradi-backup-bench";
  AppPaths paths{dir / "data"};
  std::shared_ptr<AppDatabase> database;

  DataSet() {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(paths.pictures());
    std::vector<std::string> names;
    for (int i = 0; i < pictureCount; ++i) {
      const std::string jpeg = picture(static_cast<std::uint32_t>(i + 1));
      names.push_back(sha256Hex(jpeg) + ".jpg");
      writeNewFile(paths.pictures() / names.back(), jpeg);
    }
    database = waitFor(openDatabaseFile(paths.databaseFile(), std::nullopt));
    waitFor(database->write([names](WriteContext& c) {
      for (int k = 0; k < 20; ++k) {
        const auto classId = c.insert(
            SchoolClassPatch{.name = "Klasse " + std::to_string(k),
                             .startYear = 2024,
                             .secondHalfStart = domain::DateTime::fromSeconds(1'738'364'400)});
        for (int s = 0; s < 25; ++s) {
          c.insert(StudentPatch{.classId = classId,
                                .firstName = "Vorname" + std::to_string(s),
                                .lastName = "Nachname" + std::to_string(k),
                                .picture = std::optional(names[(k * 25 + s) % names.size()]),
                                .avatarSeed = std::to_string(k * 100 + s)});
        }
      }
      std::string payload;
      for (int i = 0; i < 400; ++i) {
        payload += R"({"id":)" + std::to_string(i) + R"(,"firstName":"Vorname","grade":2},)";
      }
      for (int i = 0; i < 200; ++i) {
        c.insert(CheckpointPatch{.classId = i % 20 + 1,
                                 .className = "Klasse",
                                 .startYear = 2024,
                                 .createdAt = domain::DateTime::fromSeconds(1'750'000'000 + i),
                                 .kind = domain::CheckpointKind::sessionStart,
                                 .payload = payload + std::to_string(i)});
      }
    }));
    writeNewFile(paths.root / "manifest.json",
                 R"({"app":"vidaroradi","format":1,"schemaVersion":2,)"
                 R"("createdAt":"2025-03-05T13:07:09.123Z","encrypted":false})");
  }
  ~DataSet() {
    waitFor(database->close());
    std::filesystem::remove_all(dir);
  }
};

DataSet& dataSet() {
  static DataSet set;
  return set;
}

// The tool's archive as it leaves it (in the page cache), and flushed to disk as the export
// flushes its file ("sync FILE" calls fsync on it).
void runZipTool(benchmark::State& state, bool flushed) {
  auto& set = dataSet();
  std::string command = "cd '" + set.paths.root.string() +
                        "' && rm -f ../tool.zip && zip -q -r -n .jpg ../tool.zip "
                        "manifest.json vidaroradi.sqlite pictures";
  if (flushed) command += " && sync ../tool.zip";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) throw std::runtime_error("zip failed");
  }
  state.counters["MB"] =
      static_cast<double>(std::filesystem::file_size(set.dir / "tool.zip")) / 1e6;
}
void BM_BaselineZipTool(benchmark::State& state) { runZipTool(state, false); }
BENCHMARK(BM_BaselineZipTool)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_BaselineZipToolFlushed(benchmark::State& state) { runZipTool(state, true); }
BENCHMARK(BM_BaselineZipToolFlushed)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Export(benchmark::State& state) {
  auto& set = dataSet();
  const BackupService service;
  const auto target = set.dir / "backup.vidaroradi";
  for (auto _ : state) waitFor(service.exportBackup(set.database, set.paths, target));
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(target)) / 1e6;
}
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Read(benchmark::State& state) {
  auto& set = dataSet();
  const BackupService service;
  const auto target = set.dir / "read.vidaroradi";
  if (!std::filesystem::exists(target)) {
    waitFor(service.exportBackup(set.database, set.paths, target));
  }
  for (auto _ : state) benchmark::DoNotOptimize(waitFor(service.read(target)));
}
BENCHMARK(BM_Read)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- Ten teacher-years ----------------------------------------------------------------

long peakKiB() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// In the probe process: "export <data directory> <archive>" or "import <archive> <data
// directory>"; prints the time taken and how far the peak of memory grew meanwhile.
int probe(const std::string& what, const std::filesystem::path& from,
          const std::filesystem::path& to) {
  const BackupService service;
  if (what == "export") {
    const AppPaths paths{from};
    auto database = waitFor(openDatabaseFile(paths.databaseFile(), std::nullopt));
    const long before = peakKiB();
    const auto start = std::chrono::steady_clock::now();
    waitFor(service.exportBackup(database, paths, to));
    std::printf("%f %ld\n", millisecondsSince(start), peakKiB() - before);
    waitFor(database->close());
    return 0;
  }
  const long before = peakKiB();
  const auto start = std::chrono::steady_clock::now();
  auto contents = waitFor(service.read(from));
  waitFor(service.install(std::move(contents), AppPaths{to}));
  std::printf("%f %ld\n", millisecondsSince(start), peakKiB() - before);
  return 0;
}

struct ProbeResult {
  double milliseconds = 0;
  double peakGrowthMiB = 0;
};

ProbeResult runProbe(const std::string& what, const std::filesystem::path& from,
                     const std::filesystem::path& to) {
  const std::string command = "'" + std::filesystem::canonical("/proc/self/exe").string() +
                              "' --probe " + what + " '" + from.string() + "' '" + to.string() +
                              "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("cannot start the probe");
  ProbeResult result;
  long growthKiB = -1;
  const int read = std::fscanf(pipe, "%lf %ld", &result.milliseconds, &growthKiB);
  if (::pclose(pipe) != 0 || read != 2) throw std::runtime_error("the probe failed");
  result.peakGrowthMiB = static_cast<double>(growthKiB) / 1024.0;
  return result;
}

void BM_TenYearsExportAndImport(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path fixture = bench::fixtureDirectory("ten-years", "--teacher-years 10");
  const fs::path dir = fs::temp_directory_path() / "vidaroradi-backup-bench-ten-years";
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy(fixture, dir / "data", fs::copy_options::recursive);
  const fs::path archive = dir / "backup.vidaroradi";
  double exportMs = 0, importMs = 0, zipMs = 0, exportPeak = 0, importPeak = 0;
  for (auto _ : state) {
    fs::remove(archive);
    fs::remove_all(dir / "imported");
    const ProbeResult exported = runProbe("export", dir / "data", archive);
    const ProbeResult imported = runProbe("import", archive, dir / "imported");
    const auto start = std::chrono::steady_clock::now();
    const std::string zip = "cd '" + (dir / "data").string() +
                            "' && rm -f ../tool.zip && zip -q ../tool.zip vidaroradi.sqlite"
                            " && sync ../tool.zip";
    if (std::system(zip.c_str()) != 0) throw std::runtime_error("zip failed");
    zipMs += millisecondsSince(start);
    state.SetIterationTime(exported.milliseconds / 1000.0);
    exportMs += exported.milliseconds;
    importMs += imported.milliseconds;
    exportPeak = std::max(exportPeak, exported.peakGrowthMiB);
    importPeak = std::max(importPeak, imported.peakGrowthMiB);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["export_ms"] = exportMs / n;
  state.counters["zip_sync_ms"] = zipMs / n;
  state.counters["export_vs_zip"] = exportMs / zipMs;
  state.counters["import_ms"] = importMs / n;
  state.counters["export_peak_growth_mib"] = exportPeak;
  state.counters["import_peak_growth_mib"] = importPeak;
  state.counters["database_mb"] =
      static_cast<double>(fs::file_size(dir / "data" / "vidaroradi.sqlite")) / 1e6;
  fs::remove_all(dir);
}
BENCHMARK(BM_TenYearsExportAndImport)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--probe") return probe(argv[2], argv[3], argv[4]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
