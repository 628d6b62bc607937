// Start until the class list shows: the application view in a hidden main window, shown on
// its "first-frame" as the runner does, until a frame has been drawn in which the class list
// is on screen (for empty data the start screen's "no classes yet" line, otherwise the class
// 7b of the demo data in the sidebar); beside a minimal gtkmm window with one label in the
// same run. Each run starts on a fresh, empty data directory (the database is created), and
// again on a copy of ten teacher-years (tools/demo-data --teacher-years 10, made once beside
// this program in build/bench/fixtures/ten-years), or of the data set that
// VIDARORADI_BENCH_DATA names. The first frame alone is reported as its own benchmark.

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <gtkmm/label.h>
#include <gtkmm/main.h>
#include <gtkmm/window.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/app_texts.h"
#include "app/embedding.h"
#include "large_fixture.h"
#include "ui/support/tree.h"

namespace fs = std::filesystem;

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

bool showsLabel(GtkWidget* window, const std::string& text) {
  Gtk::Widget* root = Glib::wrap(window);
  for (Gtk::Label* label : vidaroradi::testing::ui::descendantsOf<Gtk::Label>(*root)) {
    if (label->get_text() == text && label->get_is_drawable()) return true;
  }
  return false;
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

// Until the first frame is drawn, or until a frame shows `text` when one is given; on a copy
// of `data` (none: empty).
void startApplication(benchmark::State& state, const std::string& text, const fs::path& data) {
  ensureGtk();
  int run = 0;
  struct Watch {
    std::string text;
    bool drawn = false;
    bool shown = false;
  };
  for (auto _ : state) {
    state.PauseTiming();
    fs::path home = freshDataHome(run++, data);
    state.ResumeTiming();

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 1280, 720);
    VidaroradiProject* project = vidaroradi_project_new();
    GtkWidget* view = vidaroradi_view_new(project);
    gtk_widget_show(view);
    gtk_container_add(GTK_CONTAINER(window), view);
    Watch watch{text};
    g_signal_connect(view, "first-frame", G_CALLBACK(+[](GtkWidget* v, gpointer) {
                       gtk_widget_show(gtk_widget_get_toplevel(v));
                     }),
                     nullptr);
    g_signal_connect_after(window, "draw", G_CALLBACK(+[](GtkWidget* w, cairo_t*, gpointer data) {
                             auto* seen = static_cast<Watch*>(data);
                             seen->drawn = true;
                             if (!seen->text.empty() && showsLabel(w, seen->text)) {
                               seen->shown = true;
                             }
                             return FALSE;
                           }),
                           &watch);
    gtk_widget_realize(view);
    vidaroradi_project_unref(project);
    while (!(text.empty() ? watch.drawn : watch.shown)) gtk_main_iteration();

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

}  // namespace

BENCHMARK(BM_MinimalGtkmmWindow)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ApplicationFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ApplicationClassListShown)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ApplicationClassListShownTenYears)->Unit(benchmark::kMillisecond)->Iterations(20);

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
