// Rendering the PDF reports of a large class: 40 students and 15 subjects, each subject with
// two tracks of three exams and every student graded in every exam. Each figure is the whole
// rendering (laying the report out from the gradebook and writing the PDF with the embedded
// fonts), as one click on "Als PDF speichern" costs it. The baseline writes a one-page PDF
// with a single line of text through the same stack (font set-up, pango, cairo's PDF
// surface), so the ratio holds on a busy machine. Targets: class overview ≤ 300 ms, student
// report ≤ 100 ms, the result slips of a 30-student points exam ≤ 200 ms (its result list
// beside them for comparison).

#include <benchmark/benchmark.h>

#include <string>

#include "domain/distribution.h"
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

// A points exam of 40 points with 30 participants: 28 with points, one absent, one without.
struct PointsExam {
  ReportClass rows;
  std::int64_t exam = 0;

  PointsExam() {
    const auto track = rows.track(rows.subject("Mathematik"), "Klassenarbeiten", 2);
    exam = rows.exam(track, "Klassenarbeit 3", l10n::localDateTime(2025, 1, 20), 40.0,
                     data::Bounds{0.92, 0.81, 0.67, 0.5, 0.3});
    const domain::Distribution key{40.0, {0.92, 0.81, 0.67, 0.5, 0.3}};
    for (int s = 0; s < 30; ++s) {
      const auto id = rows.student("Vorname" + std::to_string(s), "Nachname" + std::to_string(s));
      if (s == 0) {
        rows.absent(exam, id);
      } else if (s > 1) {
        const double points = 40.0 - (s - 2) * 1.5;
        rows.grade(exam, id, std::to_string(key.gradeFor(points)), points);
      }
    }
  }
};

const PointsExam& pointsExam() {
  static const PointsExam instance;
  return instance;
}

void BM_ExamResults30Students(benchmark::State& state) {
  const auto& fixture = pointsExam();
  const auto builder = fixture.rows.builder();
  const auto& exam = fixture.rows.examRow(fixture.exam);
  for (auto _ : state) benchmark::DoNotOptimize(builder.render(builder.examResultsDocument(exam)));
}
BENCHMARK(BM_ExamResults30Students)->Unit(benchmark::kMillisecond);

void BM_ResultSlips30Students(benchmark::State& state) {
  const auto& fixture = pointsExam();
  const auto builder = fixture.rows.builder();
  const auto& exam = fixture.rows.examRow(fixture.exam);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto pdf = builder.render(builder.resultSlipsDocument(exam, true));
    bytes = pdf.size();
  }
  state.counters["pdf_kB"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK(BM_ResultSlips30Students)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
