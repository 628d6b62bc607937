// Start to first frame: the application view in a hidden main window, shown on its
// "first-frame" as the runner does, until the window has drawn; beside a minimal gtkmm
// window with one label in the same run. Each run starts on a fresh, empty data directory
// (the database is created), or on a copy of the large demo data set when
// VIDARORADI_BENCH_DATA names a data directory made by tools/demo-data.

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <gtkmm/label.h>
#include <gtkmm/main.h>
#include <gtkmm/window.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/embedding.h"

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

fs::path freshDataHome(int run) {
  fs::path home = fs::temp_directory_path() / ("vidaroradi-startup-" + std::to_string(getpid())) /
                  std::to_string(run);
  fs::remove_all(home);
  fs::create_directories(home);
  if (const char* data = std::getenv("VIDARORADI_BENCH_DATA")) {
    fs::copy(data, home / "de.vidaroradi.Vidaroradi", fs::copy_options::recursive);
  }
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  return home;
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

void BM_ApplicationFirstFrame(benchmark::State& state) {
  ensureGtk();
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::path home = freshDataHome(run++);
    state.ResumeTiming();

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 1280, 720);
    VidaroradiProject* project = vidaroradi_project_new();
    GtkWidget* view = vidaroradi_view_new(project);
    gtk_widget_show(view);
    gtk_container_add(GTK_CONTAINER(window), view);
    bool drawn = false;
    g_signal_connect(view, "first-frame", G_CALLBACK(+[](GtkWidget* v, gpointer) {
                       gtk_widget_show(gtk_widget_get_toplevel(v));
                     }),
                     nullptr);
    g_signal_connect_after(window, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer flag) {
                             *static_cast<bool*>(flag) = true;
                             return FALSE;
                           }),
                           &drawn);
    gtk_widget_realize(view);
    vidaroradi_project_unref(project);
    while (!drawn) gtk_main_iteration();

    state.PauseTiming();
    gtk_widget_destroy(window);
    drainEvents();
    fs::remove_all(home);
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_MinimalGtkmmWindow)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ApplicationFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

BENCHMARK_MAIN();
