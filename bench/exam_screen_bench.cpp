// The exam screen with real widgets (run under Xvfb): a class of 40 students, one exam.
//
// - Keystroke path: a grade typed into a row and Enter, until the row shows the stored value
//   again (the guarded write, the class writer's transaction, the gradebook rebuilt from a new
//   snapshot, the rows and panels updated). Reported as p50/p95 over the iterations, with the
//   bare ExamRepository::setGrade round trip of the same class beside it.
// - Opening: from the class page to the exam screen with its 40 rows built and laid out;
//   the class's gradebook is already loaded (it stays in the service container).

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <gtkmm/label.h>
#include <gtkmm/main.h>
#include <gtkmm/window.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <vector>

#include "app/app_services.h"
#include "app/application.h"
#include "app/data_services.h"
#include "app/router/routes.h"
#include "data/async/main_loop.h"
#include "data/checkpoints/checkpoint_service.h"
#include "data/storage/app_paths.h"
#include "data/checkpoints/class_writer.h"
#include "data/database/database_file.h"
#include "data/repositories/class_repository.h"
#include "data/repositories/exam_repository.h"
#include "data/repositories/student_repository.h"
#include "data/repositories/subject_repository.h"
#include "features/exams/exam_screen.h"
#include "ui/support/tree.h"

namespace {

namespace fs = std::filesystem;
using namespace vidaroradi;
using Clock = std::chrono::steady_clock;

// Class size: the row count openExam waits for, and the modulus both benchmarks use to cycle
// through rows and students.
constexpr int kStudents = 40;

// The ids fillDataDirectory made, which the fixture uses to navigate and the bare benchmark uses
// to address grades; examId is the exam created last, with no grades yet.
struct LargeClass {
  std::int64_t classId = 0;
  std::int64_t examId = 0;
  std::vector<std::int64_t> studentIds;
};

double millisSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// gdk_display_sync waits until the display server has handled every request sent so far; the loop
// then dispatches whatever is pending without blocking, so the screen is settled before the next
// step or timing.
void flushDisplay() {
  if (auto* display = gdk_display_get_default()) gdk_display_sync(display);
  while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
}

// Each blocking iteration sleeps until some source is ready, then the condition is checked again;
// the timeout is tested only at those checks, and false means it passed before the condition held.
bool pumpUntil(const std::function<bool()>& condition, double timeoutMs = 10000) {
  const auto start = Clock::now();
  while (!condition()) {
    if (millisSince(start) > timeoutMs) return false;
    g_main_context_iteration(nullptr, TRUE);
  }
  return true;
}

// Builds the data set through the repositories on a database of its own: 3 subjects × 2 tracks × 3
// exams × 40 grades = 720 grades, plus one empty exam to type into.
LargeClass fillDataDirectory(const fs::path& dataDir) {
  LargeClass made;
  fs::create_directories(dataDir);
  auto database = waitFor(data::openDatabaseFile(dataDir / "vidaroradi.sqlite", std::nullopt));
  {
    data::CheckpointService checkpoints(*database);
    data::ClassWriter writer(*database, checkpoints);
    data::ClassRepository classes(*database, writer, checkpoints);
    data::StudentRepository students(*database, writer, data::CheckpointService::systemNow);
    data::SubjectRepository subjects(*database, writer);
    data::ExamRepository exams(*database, writer, data::CheckpointService::systemNow);
    made.classId = waitFor(classes.create("Q1 Großkurs", 2024));
    const char* first[] = {"Anna", "Ben", "Clara", "David", "Emma", "Finn", "Greta", "Hannes"};
    for (int i = 0; i < kStudents; ++i) {
      made.studentIds.push_back(waitFor(students.create(
          made.classId, "seed" + std::to_string(i), first[i % 8],
          "Nachname" + std::to_string(100 + i), std::nullopt)));
    }
    // A realistic class: three subjects with tracks and graded exams besides the one typed in.
    std::int64_t trackId = 0;
    for (const char* subjectName : {"Mathematik", "Deutsch", "Englisch"}) {
      const auto subjectId = waitFor(subjects.createSubject(made.classId, subjectName));
      for (const char* trackName : {"Klassenarbeiten", "Mündlich"}) {
        trackId = waitFor(subjects.createTrack(subjectId, trackName, 1));
        for (int e = 0; e < 3; ++e) {
          const auto examId =
              waitFor(exams.create(trackId, data::CheckpointService::systemNow(), std::to_string(e + 1)));
          for (int s = 0; s < kStudents; ++s) {
            // Grades run over 1..6 and shift with the exam; for example s = 5, e = 2 gives 1 + 7 %
            // 6 = 2.
            waitFor(exams.setGrade(examId, made.studentIds[s], domain::Grade{1 + (s + e) % 6}));
          }
        }
      }
    }
    // trackId still holds the last track made in the loop (Englisch, Mündlich), so the typed-into
    // exam sits beside three graded ones.
    made.examId = waitFor(exams.create(trackId, data::CheckpointService::systemNow(), "KA neu"));
  }
  // Closed before the application starts, because the application opens the same file itself.
  waitFor(database->close());
  return made;
}

// The application in a window on a fresh data directory with the large class.
class Fixture {
 public:
  // XDG_DATA_HOME is set before AppPaths::fromEnvironment and the application read the
  // environment, so the data written here and the data the application opens resolve from the same
  // setting.
  Fixture() {
    char pattern[] = "/tmp/vidaroradi-exam-bench-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    home_ = pattern;
    g_setenv("XDG_DATA_HOME", home_.c_str(), TRUE);
    g_setenv("NO_AT_BRIDGE", "1", TRUE);
    // gtk_init_check fails without a display, hence the hint to run under a virtual X server.
    if (!gtk_init_check(nullptr, nullptr)) throw std::runtime_error("Run under xvfb-run");
    Gtk::Main::init_gtkmm_internals();
    made_ = fillDataDirectory(data::AppPaths::fromEnvironment().root);
    window_ = std::make_unique<Gtk::Window>();
    window_->set_default_size(1280, 720);
    app_ = app::Application::create(std::make_shared<app::PlatformServices>());
    window_->add(app_->rootWidget());
    window_->show();
    flushDisplay();
    // The database opens in the background; navigating before the start page has its
    // classes would be overtaken by the start-up route.
    if (!pumpUntil([&] { return app_->services().read(app::services::classes).isData(); })) {
      throw std::runtime_error("The class list did not load");
    }
    flushDisplay();
  }
  // The application's widget is removed from the window before the application is destroyed; the
  // final flush handles pending events before the directory is deleted.
  ~Fixture() {
    window_->remove();
    app_.reset();
    window_.reset();
    flushDisplay();
    std::error_code ignored;
    fs::remove_all(home_, ignored);
  }

  // The view of the first ExamScreen that has one, or nullptr while no exam screen exists or none
  // has built its view.
  features::ExamView* examView() {
    for (auto* screen : testing::ui::descendantsOf<features::ExamScreen>(app_->rootWidget())) {
      if (screen->view()) return screen->view();
    }
    return nullptr;
  }

  // Opens the exam screen and waits until its rows are laid out.
  double openExam() {
    auto router = app_->services().read(app::services::router);
    // Going to the class page first, outside the timed part, means every call times the same step:
    // class page to exam screen.
    router->go(app::Routes::schoolClass(made_.classId));
    flushDisplay();
    const auto start = Clock::now();
    router->go(app::Routes::exam(made_.classId, made_.examId));
    if (!pumpUntil([&] {
          auto* view = examView();
          // Both are needed: 40 rows existing and the list reporting itself complete.
          return view && view->entryList().size() == kStudents && view->entryList().complete();
        })) {
      // On timeout the error names the route, the number of exam screens, the gradebook's state,
      // the row count and the visible labels.
      const auto& gradebook = app_->services().read(app::services::gradebook(made_.classId));
      auto* view = examView();
      throw std::runtime_error(
          "The exam screen did not open: location " + router->location() + ", screens " +
          std::to_string(
              testing::ui::descendantsOf<features::ExamScreen>(app_->rootWidget()).size()) +
          ", gradebook status " + std::to_string(static_cast<int>(gradebook.status())) + " " +
          gradebook.errorMessage() + ", rows " +
          std::to_string(view ? view->entryList().size() : 0) + shownTexts());
    }
    flushDisplay();
    return millisSince(start);
  }

  std::string shownTexts() {
    std::string shown;
    for (auto* label : testing::ui::descendantsOf<Gtk::Label>(app_->rootWidget())) {
      if (label->is_visible()) shown += " | " + label->get_text();
    }
    return shown;
  }

  app::Application& app() { return *app_; }
  const LargeClass& made() const { return made_; }

 private:
  fs::path home_;
  LargeClass made_;
  std::unique_ptr<Gtk::Window> window_;
  std::unique_ptr<app::Application> app_;
};

Fixture& fixture() {
  static Fixture instance;
  return instance;
}

// Nearest rank on a 0..n-1 scale: with 120 samples, p = 0.95 gives 0.95 × 119 + 0.5 = 113.55, so
// index 113 of the sorted copy.
double percentile(std::vector<double> samples, double p) {
  std::sort(samples.begin(), samples.end());
  const auto index = static_cast<std::size_t>(p * static_cast<double>(samples.size() - 1) + 0.5);
  return samples.at(index);
}

void report(benchmark::State& state, const std::vector<double>& samples) {
  state.counters["p50_ms"] = percentile(samples, 0.5);
  state.counters["p95_ms"] = percentile(samples, 0.95);
  state.counters["max_ms"] = *std::max_element(samples.begin(), samples.end());
}

// Row n % 40 gets grade 1 + (n / 40 + n) % 5 with a minus, so each pass over the rows shifts the
// grades: row 0 gets 1 at n = 0 and 2 at n = 40, and a typed value differs from the one shown.
void BM_ExamScreenKeystrokeToRowUpdate(benchmark::State& state) {
  auto& f = fixture();
  f.openExam();
  auto* view = f.examView();
  std::vector<double> samples;
  int n = 0;
  for (auto _ : state) {
    auto& row = view->entryList().row(n % kStudents);
    const domain::Grade grade{1 + (n / kStudents + n) % 5, domain::Tendency::minus};
    const std::string text = grade.toString();
    // A row that already shows the wanted text is skipped: no keystroke and no sample for that
    // iteration.
    if (row.cell().value() == text) {
      ++n;
      continue;
    }
    // Focus and the text change happen before the clock starts, so only Enter and what follows is
    // timed.
    row.focusCell();
    flushDisplay();
    row.cell().set_text(text);
    const auto start = Clock::now();
    gtk_widget_activate(GTK_WIDGET(row.cell().gobj()));
    // Done once the cell shows the stored value again after the write and the gradebook rebuild.
    if (!pumpUntil([&] { return row.cell().value() == text; })) {
      state.SkipWithError("The typed grade did not come back");
      return;
    }
    const double elapsed = millisSince(start);
    samples.push_back(elapsed);
    // The manual time makes the benchmark's own figure match the sample rather than the loop's
    // overhead.
    state.SetIterationTime(elapsed / 1000);
    ++n;
  }
  if (!samples.empty()) report(state, samples);
}
BENCHMARK(BM_ExamScreenKeystrokeToRowUpdate)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(120);

// The same repository the application uses, on the same database and class, with no widgets
// involved; grades cycle 1..6 over the 40 students.
void BM_BareSetGradeSameClass(benchmark::State& state) {
  auto& f = fixture();
  auto repository = f.app().services().read(app::services::examRepository);
  std::vector<double> samples;
  int n = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    waitFor(repository->setGrade(f.made().examId, f.made().studentIds[n % kStudents],
                                 domain::Grade{1 + n % 6}));
    const double elapsed = millisSince(start);
    samples.push_back(elapsed);
    state.SetIterationTime(elapsed / 1000);
    ++n;
  }
  report(state, samples);
}
BENCHMARK(BM_BareSetGradeSameClass)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(120);

// Each sample covers one navigation from the class page to a laid-out exam screen; the keystroke
// benchmark has already opened it once in the same run.
void BM_OpenExamScreen40Participants(benchmark::State& state) {
  auto& f = fixture();
  std::vector<double> samples;
  for (auto _ : state) {
    const double elapsed = f.openExam();
    samples.push_back(elapsed);
    state.SetIterationTime(elapsed / 1000);
  }
  report(state, samples);
}
// Fewer iterations than the keystroke benchmarks, since each one rebuilds all 40 rows.
BENCHMARK(BM_OpenExamScreen40Participants)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
