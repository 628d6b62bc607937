// Rendering the PDF reports of a large class: 40 students and 15 subjects, each subject with
// two tracks of three exams and every student graded in every exam. Each figure is the whole
// rendering (laying the report out from the gradebook and writing the PDF with the embedded
// fonts), as one click on "Als PDF speichern" costs it. The baseline writes a one-page PDF
// with a single line of text through the same stack (font set-up, pango, cairo's PDF
// surface), so the ratio holds on a busy machine. Targets: class overview ≤ 300 ms, student
// report ≤ 100 ms.

#include <benchmark/benchmark.h>

#include <string>

#include "features/reports/pdf_writer.h"
#include "features/reports/report_fixture.h"

namespace {

using namespace vidaroradi;
using testing::ReportClass;

struct LargeClass {
  ReportClass rows;
  std::int64_t firstStudent = 0;

  LargeClass() {
    for (int s = 0; s < 40; ++s) {
      const auto id = rows.student("Vorname" + std::to_string(s), "Nachname" + std::to_string(s));
      if (s == 0) firstStudent = id;
    }
    const std::vector<std::string> grades{"1", "2+", "2", "2-", "3+", "3", "4", "5"};
    int g = 0;
    for (int subject = 0; subject < 15; ++subject) {
      const auto subjectId = rows.subject("Fach " + std::to_string(subject + 1));
      for (const auto& [name, weight] : {std::pair{"Schriftlich", 2.0}, {"Mündlich", 1.0}}) {
        const auto track = rows.track(subjectId, name, weight);
        for (int e = 0; e < 3; ++e) {
          const auto exam = rows.exam(track, "Prüfung " + std::to_string(e + 1),
                                      l10n::localDateTime(2024, 10 + e, 5 + subject));
          for (int s = 0; s < 40; ++s) {
            rows.grade(exam, firstStudent + s, grades[g++ % grades.size()]);
          }
        }
      }
      rows.termGrade(firstStudent, subjectId, domain::Term::finalTerm, 2);
    }
  }
};

const LargeClass& largeClass() {
  static const LargeClass instance;
  return instance;
}

void BM_BaselineOneLinePdf(benchmark::State& state) {
  const auto fonts = features::ReportFonts::inDirectory(data::assetsDirectory());
  features::ReportDocument document;
  document.add(features::Paragraph{"Klassenübersicht 7b"});
  for (auto _ : state) benchmark::DoNotOptimize(features::writePdf(document, fonts));
}
BENCHMARK(BM_BaselineOneLinePdf)->Unit(benchmark::kMillisecond);

void BM_ClassOverview40x15(benchmark::State& state) {
  const auto builder = largeClass().rows.builder();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto pdf = builder.render(builder.classOverviewDocument(domain::Term::finalTerm));
    bytes = pdf.size();
  }
  state.counters["pdf_kB"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK(BM_ClassOverview40x15)->Unit(benchmark::kMillisecond);

void BM_StudentReport15Subjects(benchmark::State& state) {
  const auto& fixture = largeClass();
  const auto builder = fixture.rows.builder();
  const auto& student = fixture.rows.studentRow(fixture.firstStudent);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto pdf = builder.render(builder.studentReportDocument(student));
    bytes = pdf.size();
  }
  state.counters["pdf_kB"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK(BM_StudentReport15Subjects)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
