// Writing and reading a backup of a data set with 200 student pictures. The baseline is the
// `zip` command-line tool packing the same files (pictures stored, the rest deflated, as the
// backup does) in the same run. Target: export within 1.5 × the tool's time.

#include <benchmark/benchmark.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "data/async/main_loop.h"
#include "data/backup/backup_service.h"
#include "data/database/database_file.h"
#include "data/storage/durable_file.h"
#include "data/storage/picture_store.h"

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

void BM_BaselineZipTool(benchmark::State& state) {
  auto& set = dataSet();
  const std::string command = "cd '" + set.paths.root.string() +
                              "' && rm -f ../tool.zip && zip -q -r -n .jpg ../tool.zip "
                              "manifest.json vidaroradi.sqlite pictures";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) throw std::runtime_error("zip failed");
  }
  state.counters["MB"] =
      static_cast<double>(std::filesystem::file_size(set.dir / "tool.zip")) / 1e6;
}
BENCHMARK(BM_BaselineZipTool)->Unit(benchmark::kMillisecond)->UseRealTime();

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

}  // namespace

BENCHMARK_MAIN();
