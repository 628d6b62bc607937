// School exchange: the preview of a 1,000-row student list (reading the file, detecting its
// encoding and separator, parsing, finding the titles and checking every row against a class
// of 30) and the XLSX export of the large demo class (40 students, 15 subjects with three
// tracks of ten exams), from its gradebook to the workbook's bytes.
//
// Baselines in the same run: for the preview, reading the same file and counting its lines;
// for the export, the class overview PDF of the same gradebook, the other document a teacher
// makes of a whole class. Targets: preview ≤ 100 ms, export ≤ 300 ms.
//
// The large class comes from the demo-data tool beside this program (build/tools/demo-data),
// made once in build/bench/fixtures/large (the fixture of grade_write_bench).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "large_fixture.h"
#include "data/async/main_loop.h"
#include "data/database/database.h"
#include "data/database/database_file.h"
#include "data/exchange/grade_export.h"
#include "data/exchange/student_list.h"
#include "data/exchange/student_preview.h"
#include "data/exchange/xlsx_export.h"
#include "data/gradebook.h"
#include "data/install_paths.h"
#include "features/reports/report_builder.h"
#include "l10n/app_localizations.h"
#include "l10n/formatting.h"

namespace {

namespace fs = std::filesystem;
using namespace vidaroradi;

fs::path largeFixture() { return bench::largeFixtureDirectory() / "vidaroradi.sqlite"; }

// The gradebook of the large class, read once from a copy of the fixture.
data::GradebookRef largeGradebook() {
  static const data::GradebookRef gradebook = [] {
    std::string pattern = (fs::temp_directory_path() / "vidaroradi-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    const fs::path copy = fs::path(pattern) / "vidaroradi.sqlite";
    fs::copy_file(largeFixture(), copy);
    auto database = waitFor(data::openDatabaseFile(copy, std::nullopt));
    auto book = waitFor(database->read([](data::ReadContext& context) {
      auto statement = context.connection().query(
          "SELECT \"id\" FROM \"school_classes\" WHERE \"name\" = ?", "Q1 Großkurs");
      if (!statement.step()) throw std::runtime_error("The fixture has no large class");
      return data::loadGradebook(context, statement.getInt64(0));
    }));
    waitFor(database->close());
    fs::remove_all(pattern);
    return book;
  }();
  return gradebook;
}

// A list as a school office sends it: titles, then 1,000 students, Windows-1252 with ";".
const fs::path& thousandRowList() {
  static const fs::path file = [] {
    const fs::path path = fs::temp_directory_path() / "vidaroradi-bench-list.csv";
    std::ofstream out(path, std::ios::binary);
    out << "Nr;Nachname;Vorname;Geburtsdatum;Klasse\r\n";
    for (int i = 0; i < 1000; ++i) {
      out << i + 1 << ";M\xFCller-Stra\xDF" "e" << i << ";J\xFCrgen " << i % 37
          << ";01.02.2012;7b\r\n";
    }
    return path;
  }();
  return file;
}

void BM_BaselineReadListLines(benchmark::State& state) {
  std::size_t lines = 0;
  for (auto _ : state) {
    std::ifstream in(thousandRowList(), std::ios::binary);
    std::string line;
    lines = 0;
    while (std::getline(in, line)) ++lines;
    benchmark::DoNotOptimize(lines);
  }
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_BaselineReadListLines)->Unit(benchmark::kMillisecond);

void BM_PreviewCsv1000Rows(benchmark::State& state) {
  std::vector<data::ExistingName> existing;
  for (int i = 0; i < 30; ++i) existing.push_back({"Anna " + std::to_string(i), "Zander"});
  std::size_t rows = 0;
  for (auto _ : state) {
    const auto list = data::readStudentListFile(thousandRowList());
    rows = data::previewStudents(list, list.columns, false, existing).size();
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_PreviewCsv1000Rows)->Unit(benchmark::kMillisecond);

void BM_BaselineClassOverviewPdfLargeClass(benchmark::State& state) {
  const features::ReportBuilder builder(
      largeGradebook(), features::ReportFonts::inDirectory(data::assetsDirectory()),
      l10n::lookupAppLocalizations("de"), 1, l10n::localDateTime(2025, 3, 5, 10));
  for (auto _ : state) {
    benchmark::DoNotOptimize(builder.render(builder.classOverviewDocument(domain::Term::finalTerm)));
  }
}
BENCHMARK(BM_BaselineClassOverviewPdfLargeClass)->Unit(benchmark::kMillisecond);

void BM_XlsxExportLargeClass(benchmark::State& state) {
  const auto gradebook = largeGradebook();
  std::size_t bytes = 0;
  const auto scratch = std::filesystem::temp_directory_path() / "vidaroradi-bench-xlsx";
  for (auto _ : state) {
    const auto tables =
        data::buildGradeExport(*gradebook, domain::Term::finalTerm, l10n::lookupAppLocalizations("de"));
    bytes = data::xlsxBytes(tables, 1, scratch).size();
  }
  state.counters["xlsx_kB"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK(BM_XlsxExportLargeClass)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
