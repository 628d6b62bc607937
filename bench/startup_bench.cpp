// Start until the class list shows, measured two ways, each beside a minimal gtkmm window
// with one label in the same run:
// - In this process (BM_Application…): the application view in a hidden main window, shown
//   on its "first-frame" as the runner does, until a frame has been drawn in which the class
//   list is on screen (for empty data the start screen's "no classes yet" line, otherwise the
//   class 7b of the demo data in the sidebar). What every start shares (the toolkit, its
//   theme, fonts and icons) is loaded once, so these show the program's own cost.
// - As a whole process (BM_Process…): this program started again with --probe, which starts
//   the view the same way and writes one byte once the class list is drawn, each time right
//   after the program minimal_window (gtkmm alone), which writes its byte at its first frame;
//   the counters give both medians and their ratio. This is the start a teacher waits for:
//   loading the libraries, the toolkit and its theme included.
// Each start is on a fresh, empty data directory (the database is created), and again on a
// copy of ten teacher-years (tools/demo-data --teacher-years 10, made once beside this
// program in build/bench/fixtures/ten-years), or of the data set that VIDARORADI_BENCH_DATA
// names. The first frame alone is reported as its own benchmark.

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <gtkmm/label.h>
#include <gtkmm/main.h>
#include <gtkmm/window.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <map>
#include <string>
#include <vector>

#include "app/app_texts.h"
#include "app/embedding.h"
#include "large_fixture.h"

namespace fs = std::filesystem;

extern char** environ;

namespace {

void ensureGtk() {
  static bool done = [] {
    gtk_init(nullptr, nullptr);
    Gtk::Main::init_gtkmm_internals();
    return true;
  }();
  (void)done;
}

// A fresh data home, empty or with a copy of `data`.
fs::path freshDataHome(int run, const fs::path& data) {
  fs::path home = fs::temp_directory_path() / ("vidaroradi-startup-" + std::to_string(getpid())) /
                  std::to_string(run);
  fs::remove_all(home);
  fs::create_directories(home);
  if (!data.empty()) fs::copy(data, home / "de.vidaroradi.Vidaroradi", fs::copy_options::recursive);
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  return home;
}

// The data set measured beside the empty one.
fs::path largeData() {
  if (const char* data = std::getenv("VIDARORADI_BENCH_DATA")) return data;
  return vidaroradi::bench::fixtureDirectory("ten-years", "--teacher-years 10");
}

// Through the toolkit's own calls: wrapping every widget of the tree for the C++ API took a
// few milliseconds after each frame, which counted against the start.
bool showsLabel(GtkWidget* widget, const std::string& text) {
  if (GTK_IS_LABEL(widget) && gtk_label_get_text(GTK_LABEL(widget)) == text &&
      gtk_widget_is_drawable(widget)) {
    return true;
  }
  if (!GTK_IS_CONTAINER(widget)) return false;
  struct Search {
    const std::string& text;
    bool found = false;
  } search{text};
  gtk_container_foreach(
      GTK_CONTAINER(widget),
      [](GtkWidget* child, gpointer data) {
        auto* search = static_cast<Search*>(data);
        if (!search->found) search->found = showsLabel(child, search->text);
      },
      &search);
  return search.found;
}

void drainEvents() {
  while (gtk_events_pending()) gtk_main_iteration();
}

void BM_MinimalGtkmmWindow(benchmark::State& state) {
  ensureGtk();
  for (auto _ : state) {
    bool drawn = false;
    {
      Gtk::Window window;
      window.set_default_size(1280, 720);
      Gtk::Label label("Vidaroradi");
      window.add(label);
      window.signal_draw().connect_notify([&](const Cairo::RefPtr<Cairo::Context>&) { drawn = true; },
                                         true);
      window.show_all();
      while (!drawn) gtk_main_iteration();
    }
    drainEvents();
  }
}

struct Watch {
  std::string text;
  // The probe's byte goes out from the draw handler of the frame that shows the text, as the
  // minimal window's goes out from the draw handler of its first frame: the same moment of
  // both frames, before the toolkit hands the frame to the X server.
  bool reportWhenShown = false;
  bool drawn = false;
  bool shown = false;
};

void reportShown() {
  if (::write(STDOUT_FILENO, "1", 1) != 1) ::_exit(1);
}

// Starts the application view in a new window as the runner does and runs the main loop until
// the first frame is drawn, or until a frame shows `text` when one is given. Returns the window.
GtkWidget* startOnce(const std::string& text, bool reportWhenShown = false) {
  // The project before the window, as the runner makes them.
  VidaroradiProject* project = vidaroradi_project_new();
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 720);
  GtkWidget* view = vidaroradi_view_new(project);
  gtk_widget_show(view);
  gtk_container_add(GTK_CONTAINER(window), view);
  Watch watch{text, reportWhenShown};
  g_signal_connect(view, "first-frame", G_CALLBACK(+[](GtkWidget* v, gpointer) {
                     gtk_widget_show(gtk_widget_get_toplevel(v));
                   }),
                   nullptr);
  const gulong drawHandler = g_signal_connect_after(
      window, "draw", G_CALLBACK(+[](GtkWidget* w, cairo_t*, gpointer data) {
        auto* seen = static_cast<Watch*>(data);
        seen->drawn = true;
        if (!seen->shown && !seen->text.empty() && showsLabel(w, seen->text)) {
          seen->shown = true;
          if (seen->reportWhenShown) reportShown();
        }
        return FALSE;
      }),
      &watch);
  gtk_widget_realize(view);
  vidaroradi_project_unref(project);
  while (!(text.empty() ? watch.drawn : watch.shown)) gtk_main_iteration();
  g_signal_handler_disconnect(window, drawHandler);
  return window;
}

// Until the first frame is drawn, or until a frame shows `text` when one is given; on a copy
// of `data` (none: empty).
void startApplication(benchmark::State& state, const std::string& text, const fs::path& data) {
  ensureGtk();
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::path home = freshDataHome(run++, data);
    state.ResumeTiming();

    GtkWidget* window = startOnce(text);

    state.PauseTiming();
    gtk_widget_destroy(window);
    drainEvents();
    fs::remove_all(home);
    state.ResumeTiming();
  }
}

void BM_ApplicationFirstFrame(benchmark::State& state) { startApplication(state, {}, {}); }

// Empty data: the start screen's "no classes yet".
void BM_ApplicationClassListShown(benchmark::State& state) {
  startApplication(state, vidaroradi::app::appTexts().noClassesYet(), {});
}

// Ten teacher-years: the class 7b in the sidebar.
void BM_ApplicationClassListShownTenYears(benchmark::State& state) {
  startApplication(state, "7b", largeData());
}

// ---- Whole processes ---------------------------------------------------------------------

// Starts `program` with `arguments`, waits for the byte it writes once it has shown what it
// waits for and returns the seconds until then; the process is reaped outside the time.
double secondsUntilShown(const std::string& program, const std::vector<std::string>& arguments) {
  int output[2];
  if (::pipe(output) != 0) throw std::runtime_error("cannot make a pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, output[0]);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(output[1]);
  if (spawned != 0) {
    ::close(output[0]);
    throw std::runtime_error("cannot start " + program);
  }
  char byte = 0;
  const ssize_t got = ::read(output[0], &byte, 1);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ::close(output[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (got != 1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error(program + " did not show its window");
  }
  return seconds;
}

fs::path ownDirectory() { return fs::canonical("/proc/self/exe").parent_path(); }

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// This program as the probe, on a fresh copy of `data` (none: empty) each time. Each
// iteration first starts the minimal window, so that both meet the machine in the same state
// (on a shared machine the same start varies by a third from minute to minute); the ratio is
// that of the medians, which one slow start does not move.
void startProcess(benchmark::State& state, const std::string& text, const fs::path& data) {
  const std::string program = fs::canonical("/proc/self/exe").string();
  const std::string baseline = (ownDirectory() / "minimal_window").string();
  std::vector<double> own;
  std::vector<double> minimal;
  int run = 0;
  for (auto _ : state) {
    fs::path home = freshDataHome(run++, data);
    minimal.push_back(secondsUntilShown(baseline, {}));
    own.push_back(secondsUntilShown(program, {"--probe", text}));
    state.SetIterationTime(own.back());
    fs::remove_all(home);
  }
  state.counters["median_ms"] = median(own) * 1e3;
  state.counters["minimal_median_ms"] = median(minimal) * 1e3;
  state.counters["ratio_of_medians"] = median(own) / median(minimal);
}

void BM_ProcessClassListShown(benchmark::State& state) {
  startProcess(state, vidaroradi::app::appTexts().noClassesYet(), {});
}

void BM_ProcessClassListShownTenYears(benchmark::State& state) {
  startProcess(state, "7b", largeData());
}

// In the probe process: one start until a frame shows `text` (whose draw handler writes the
// byte), and out at once (the teardown is not part of the start).
int probe(const std::string& text) {
  ensureGtk();
  startOnce(text, true);
  ::_exit(0);
}

}  // namespace

BENCHMARK(BM_MinimalGtkmmWindow)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ApplicationFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ApplicationClassListShown)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ApplicationClassListShownTenYears)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ProcessClassListShown)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_ProcessClassListShownTenYears)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);

namespace {

// Keeps the mean time per iteration of every benchmark for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      seconds[run.benchmark_name()] =
          run.real_accumulated_time / static_cast<double>(run.iterations);
    }
  }
  std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--probe") return probe(argv[2]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto ratio = [&](const std::string& name, const std::string& baseline) {
    auto a = reporter.seconds.find(name);
    auto b = reporter.seconds.find(baseline);
    if (a == reporter.seconds.end() || b == reporter.seconds.end() || b->second <= 0) return;
    std::printf("%s / %s = %.2f\n", name.c_str(), baseline.c_str(), a->second / b->second);
  };
  ratio("BM_ApplicationFirstFrame/iterations:20", "BM_MinimalGtkmmWindow/iterations:20");
  ratio("BM_ApplicationClassListShown/iterations:20", "BM_MinimalGtkmmWindow/iterations:20");
  ratio("BM_ApplicationClassListShownTenYears/iterations:20",
        "BM_MinimalGtkmmWindow/iterations:20");
  benchmark::Shutdown();
  return 0;
}
