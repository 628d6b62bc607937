// Opening the class overview of a large class: 40 students × 15 subjects (3 tracks, 10
// graded exams each), the table built from the gradebook, put into a shown window, laid out
// and drawn. The baseline puts a grid of 600 plain labels into the same window the same way,
// so the ratio holds on a busy machine. Runs under Xvfb; the goal is at most 150 ms.
//
// Every iteration uses students with seeds never drawn before, so no avatar comes from a
// cache: the first opening of a class.

#include <benchmark/benchmark.h>

#include <gtkmm/grid.h>
#include <gtkmm/label.h>
#include <gtkmm/main.h>
#include <gtkmm/window.h>

#include <memory>
#include <string>

#include "app/services/service_container.h"
#include "app/theme.h"
#include "data/gradebook.h"
#include "data/install_paths.h"
#include "features/classes/overview_tab.h"

namespace {

using namespace vidaroradi;

constexpr int kStudents = 40;
constexpr int kSubjects = 15;
constexpr int kTracks = 3;
constexpr int kExams = 10;

int seedRound = 0;

std::shared_ptr<const data::Gradebook> largeClass() {
  ++seedRound;
  data::ClassSnapshot s;
  s.schoolClass.id = 1;
  s.schoolClass.name = "9c";
  s.schoolClass.startYear = 2024;
  s.schoolClass.secondHalfStart = domain::DateTime::fromSeconds(1'738'364'400);
  for (int i = 0; i < kStudents; ++i) {
    data::Student student;
    student.id = i + 1;
    student.classId = 1;
    student.firstName = "Vorname" + std::to_string(i);
    student.lastName = "Nachname" + std::to_string(i);
    student.avatarSeed = "r" + std::to_string(seedRound) + "s" + std::to_string(i);
    student.active = i % 13 != 0;
    s.students.push_back(student);
  }
  std::int64_t trackId = 0, examId = 0;
  for (int j = 0; j < kSubjects; ++j) {
    s.subjects.push_back({.id = j + 1, .classId = 1, .name = "Fach " + std::to_string(j), .position = j});
    for (int t = 0; t < kTracks; ++t) {
      ++trackId;
      s.tracks.push_back({.id = trackId, .subjectId = j + 1, .name = "Bereich", .weight = 1.0 + t, .position = t});
      for (int e = 0; e < kExams; ++e) {
        ++examId;
        data::Exam exam;
        exam.id = examId;
        exam.trackId = trackId;
        exam.name = std::to_string(e + 1);
        exam.date = domain::DateTime::fromSeconds(1'727'000'000 + e * 1'500'000);
        s.exams.push_back(exam);
        for (const auto& student : s.students) {
          s.gradeEntries.push_back({.examId = examId,
                                    .studentId = student.id,
                                    .grade = 1 + static_cast<int>((student.id + examId) % 6),
                                    .tendency = static_cast<int>((student.id + e) % 3) - 1});
        }
      }
    }
    for (const auto& student : s.students) {
      if ((student.id + j) % 4 == 0) {
        s.termGrades.push_back({.studentId = student.id, .subjectId = j + 1,
                                .term = domain::Term::finalTerm, .grade = 2});
      }
    }
  }
  return std::make_shared<const data::Gradebook>(std::move(s));
}

void drain(Gtk::Window& window) {
  if (auto gdkWindow = window.get_window()) gdkWindow->process_updates(true);
  gdk_display_sync(gdk_display_get_default());
  while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);
}

struct Stage {
  Gtk::Window window;
  Stage() {
    window.set_default_size(1200, 800);
    window.show();
    drain(window);
  }
  void open(Gtk::Widget& content) {
    window.add(content);
    content.show_all();
    drain(window);
  }
  void close() {
    window.remove();
    drain(window);
  }
};

void BM_BaselineGridOfLabels(benchmark::State& state) {
  Stage stage;
  for (auto _ : state) {
    auto grid = std::make_unique<Gtk::Grid>();
    for (int r = 0; r < kStudents; ++r) {
      for (int c = 0; c < kSubjects; ++c) {
        grid->attach(*Gtk::make_managed<Gtk::Label>(std::to_string(r * c % 6 + 1)), c, r);
      }
    }
    stage.open(*grid);
    state.PauseTiming();
    stage.close();
    grid.reset();
    state.ResumeTiming();
  }
}

void BM_OpenOverviewTable(benchmark::State& state) {
  Stage stage;
  app::ServiceContainer services;
  for (auto _ : state) {
    state.PauseTiming();
    auto gradebook = largeClass();
    state.ResumeTiming();
    auto table = features::makeOverviewTable(services, gradebook, domain::Term::finalTerm, 1);
    stage.open(*table);
    state.PauseTiming();
    stage.close();
    table.reset();
    state.ResumeTiming();
  }
  state.counters["cells"] = kStudents * kSubjects;
}

// Building the widgets only, without showing them: how the time above divides.
void BM_BuildOverviewTableOnly(benchmark::State& state) {
  app::ServiceContainer services;
  for (auto _ : state) {
    state.PauseTiming();
    auto gradebook = largeClass();
    state.ResumeTiming();
    auto table = features::makeOverviewTable(services, gradebook, domain::Term::finalTerm, 1);
    benchmark::DoNotOptimize(table.get());
    state.PauseTiming();
    table.reset();
    state.ResumeTiming();
  }
}

BENCHMARK(BM_BaselineGridOfLabels)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_OpenOverviewTable)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_BuildOverviewTableOnly)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  Gtk::Main kit(argc, argv);
  try {
    vidaroradi::app::loadTheme(vidaroradi::data::assetsDirectory() / "theme.css");
  } catch (const std::exception&) {
    // Measured without the theme then; the baseline shares the condition.
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
