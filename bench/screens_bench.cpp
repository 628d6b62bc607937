// Opening the screens of the 250-student class (250 × 150 exams in 10 subjects, made by
// tools/demo-data --huge-class) in the real application, in a shown 1280 × 720 window under
// Xvfb. Each figure runs from the teacher's action (the route, the tab) until the first frame
// in which the screen's rows are drawn; `complete_ms` runs on until the main loop has nothing
// left to do (rows below the fold built, everything laid out).
//
// - class page: from the start page to the class page with its student rows;
// - overview: from the class page to the "Übersicht" tab with its grade cells (250 × 10);
// - exam screen: from the subject screen to one of its exams with its 250 participant rows.
//
// The data are loaded once before measuring (the live queries stay in the service
// container), so the figures are the screens' own cost. Every iteration is paired with a
// baseline in the same window: a scrolled list of 250 plain labels (beside the class page
// and the exam screen) or a grid of 250 × 11 plain labels (beside the overview), until its
// first frame is drawn.

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <gtkmm/box.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>
#include <gtkmm/main.h>
#include <gtkmm/notebook.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/app_services.h"
#include "app/application.h"
#include "app/data_services.h"
#include "app/router/routes.h"
#include "app/views/student_avatar.h"
#include "data/storage/app_paths.h"
#include "features/classes/class_screen.h"
#include "features/classes/overview_tab.h"
#include "features/exams/entry_row.h"
#include "large_fixture.h"
#include "ui/support/tree.h"

namespace {

namespace fs = std::filesystem;
using namespace vidaroradi;
using Clock = std::chrono::steady_clock;

constexpr const char* kHugeClass = "Jahrgang 11";

double millisSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs the main loop until it has nothing left to do (idle work included).
void settle() {
  for (;;) {
    if (auto* display = gdk_display_get_default()) gdk_display_sync(display);
    if (!g_main_context_pending(nullptr)) return;
    while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
  }
}

bool pumpUntil(const std::function<bool()>& condition, double timeoutMs = 20000) {
  const auto start = Clock::now();
  while (!condition()) {
    if (millisSince(start) > timeoutMs) return false;
    g_main_context_iteration(nullptr, TRUE);
  }
  return true;
}

// The first drawable widget of type T below `root`, walking only what is drawable (hidden
// notebook pages and unmapped screens are skipped whole).
template <class T>
T* firstDrawable(GtkWidget* root) {
  if (!gtk_widget_is_drawable(root)) return nullptr;
  if (auto* wrapper = Glib::ObjectBase::_get_current_wrapper(G_OBJECT(root))) {
    if (auto* found = dynamic_cast<T*>(wrapper)) return found;
  }
  if (!GTK_IS_CONTAINER(root)) return nullptr;
  struct Search {
    T* found = nullptr;
  } search;
  gtk_container_forall(
      GTK_CONTAINER(root),
      +[](GtkWidget* child, gpointer data) {
        auto* s = static_cast<Search*>(data);
        if (!s->found) s->found = firstDrawable<T>(child);
      },
      &search);
  return search.found;
}

// Measures from now until the end of the first frame of `window` in which `shown` holds,
// and on until the main loop is idle.
struct Opening {
  double madeMs = 0;  // the action itself: what is made at once
  double firstFrameMs = 0;
  double completeMs = 0;
};

Opening measureOpening(Gtk::Window& window, const std::function<void()>& act,
                       const std::function<bool()>& shown) {
  bool seen = false;
  Clock::time_point drawnAt;
  auto connection = window.signal_draw().connect(
      [&](const Cairo::RefPtr<Cairo::Context>&) {
        if (!seen && shown()) {
          seen = true;
          drawnAt = Clock::now();
        }
        return false;
      },
      true);
  const auto start = Clock::now();
  act();
  const double made = millisSince(start);
  const bool ok = pumpUntil([&] { return seen; });
  connection.disconnect();
  if (!ok) throw std::runtime_error("The screen was never drawn");
  Opening opening;
  opening.madeMs = made;
  opening.firstFrameMs = std::chrono::duration<double, std::milli>(drawnAt - start).count();
  settle();
  opening.completeMs = millisSince(start);
  return opening;
}

double percentile(std::vector<double> samples, double p) {
  std::sort(samples.begin(), samples.end());
  const auto index = static_cast<std::size_t>(p * static_cast<double>(samples.size() - 1) + 0.5);
  return samples.at(index);
}

// The application in a window on a copy of the fixture, with the huge class's data loaded.
class Fixture {
 public:
  Fixture() {
    char pattern[] = "/tmp/vidaroradi-screens-bench-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    home_ = pattern;
    fs::copy(bench::hugeClassFixtureDirectory(),
             home_ / std::string(data::AppPaths::applicationId), fs::copy_options::recursive);
    g_setenv("XDG_DATA_HOME", home_.c_str(), TRUE);
    g_setenv("NO_AT_BRIDGE", "1", TRUE);
    if (!gtk_init_check(nullptr, nullptr)) throw std::runtime_error("Run under xvfb-run");
    Gtk::Main::init_gtkmm_internals();
    window_ = std::make_unique<Gtk::Window>();
    window_->set_default_size(1280, 720);
    app_ = app::Application::create(std::make_shared<app::PlatformServices>());
    window_->add(app_->rootWidget());
    window_->show();
    auto& services = app_->services();
    if (!pumpUntil([&] { return services.read(app::services::classes).isData(); })) {
      throw std::runtime_error("The class list did not load");
    }
    for (const auto& schoolClass : *services.read(app::services::classes).value()) {
      if (schoolClass.name == kHugeClass) classId_ = schoolClass.id;
    }
    if (classId_ == 0) throw std::runtime_error("The fixture has no class " + std::string(kHugeClass));
    // Every live query the screens read, loaded once: the figures are the screens' own.
    const auto& gradebookKey = app::services::gradebook(classId_);
    if (!pumpUntil([&] {
          const auto& value = services.read(gradebookKey);
          return value.isData() && *value.value();
        })) {
      throw std::runtime_error("The gradebook did not load");
    }
    const auto& gradebook = **services.read(gradebookKey).value();
    examId_ = gradebook.exams().front().id;
    subjectId_ = gradebook.subjectOf(gradebook.exams().front()).id;
    participants_ = gradebook.participants(gradebook.exams().front()).size();
    openClassPage();
    showOverviewTab();
    router()->go(app::Routes::exam(classId_, examId_));
    settle();
    router()->go(app::Routes::start);
    settle();
  }
  ~Fixture() {
    window_->remove();
    app_.reset();
    window_.reset();
    settle();
    std::error_code ignored;
    fs::remove_all(home_, ignored);
  }

  Gtk::Window& window() { return *window_; }
  Gtk::Widget& root() { return app_->rootWidget(); }
  std::size_t participants() const { return participants_; }

  void openClassPage() {
    router()->go(app::Routes::schoolClass(classId_));
    settle();
  }
  void showOverviewTab() {
    auto notebooks = testing::ui::descendantsOf<Gtk::Notebook>(root());
    if (notebooks.size() != 1) throw std::runtime_error("The class page has no tabs");
    notebooks[0]->set_current_page(2);
    settle();
  }
  std::shared_ptr<app::Router> router() { return app_->services().read(app::services::router); }
  std::int64_t classId() const { return classId_; }
  std::int64_t examId() const { return examId_; }
  std::int64_t subjectId() const { return subjectId_; }

 private:
  fs::path home_;
  std::unique_ptr<Gtk::Window> window_;
  std::unique_ptr<app::Application> app_;
  std::int64_t classId_ = 0;
  std::int64_t examId_ = 0;
  std::int64_t subjectId_ = 0;
  std::size_t participants_ = 0;
};

Fixture& fixture() {
  static Fixture instance;
  return instance;
}

// The baselines: plain labels in a scrolled window, in a window of the same size.
class Baseline {
 public:
  Baseline() {
    window_.set_default_size(1280, 720);
    window_.show();
    settle();
  }
  Opening list(int rows) {
    return open([rows] {
      auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
      for (int r = 0; r < rows; ++r) {
        box->pack_start(*Gtk::make_managed<Gtk::Label>("Nachname " + std::to_string(r) + ", Vorname"),
                        Gtk::PACK_SHRINK);
      }
      return box;
    });
  }
  Opening grid(int rows, int columns) {
    return open([rows, columns] {
      auto* grid = Gtk::make_managed<Gtk::Grid>();
      for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
          grid->attach(*Gtk::make_managed<Gtk::Label>(std::to_string((r + c) % 6 + 1)), c, r);
        }
      }
      return grid;
    });
  }

 private:
  Opening open(const std::function<Gtk::Widget*()>& content) {
    std::unique_ptr<Gtk::ScrolledWindow> scroller;
    const auto opening = measureOpening(
        window_,
        [&] {
          scroller = std::make_unique<Gtk::ScrolledWindow>();
          scroller->add(*content());
          window_.add(*scroller);
          scroller->show_all();
        },
        [&] { return scroller && firstDrawable<Gtk::Label>(GTK_WIDGET(scroller->gobj())); });
    window_.remove();
    scroller.reset();
    settle();
    return opening;
  }

  Gtk::Window window_;
};

Baseline& baseline() {
  static Baseline instance;
  return instance;
}

void report(benchmark::State& state, const std::vector<Opening>& screen,
            const std::vector<Opening>& plain) {
  std::vector<double> made, first, complete, base;
  for (const auto& o : screen) {
    made.push_back(o.madeMs);
    first.push_back(o.firstFrameMs);
    complete.push_back(o.completeMs);
  }
  for (const auto& o : plain) base.push_back(o.firstFrameMs);
  const double p50 = percentile(first, 0.5);
  const double baseP50 = percentile(base, 0.5);
  state.counters["p50_ms"] = p50;
  state.counters["p95_ms"] = percentile(first, 0.95);
  state.counters["made_ms"] = percentile(made, 0.5);
  state.counters["complete_ms"] = percentile(complete, 0.5);
  state.counters["baseline_ms"] = baseP50;
  state.counters["ratio"] = p50 / baseP50;
}

void BM_OpenClassPage250Students(benchmark::State& state) {
  auto& f = fixture();
  auto& plain = baseline();
  std::vector<Opening> screen, base;
  for (auto _ : state) {
    f.router()->go(app::Routes::start);
    settle();
    const auto opening = measureOpening(
        f.window(), [&] { f.router()->go(app::Routes::schoolClass(f.classId())); },
        [&] {
          auto* page = firstDrawable<features::ClassScreen>(GTK_WIDGET(f.root().gobj()));
          return page && firstDrawable<app::StudentAvatar>(GTK_WIDGET(page->gobj()));
        });
    screen.push_back(opening);
    state.SetIterationTime(opening.firstFrameMs / 1000);
    base.push_back(plain.list(250));
  }
  report(state, screen, base);
}

void BM_OpenOverview250x10(benchmark::State& state) {
  auto& f = fixture();
  auto& plain = baseline();
  std::vector<Opening> screen, base;
  for (auto _ : state) {
    f.router()->go(app::Routes::start);
    settle();
    f.openClassPage();
    auto notebooks = testing::ui::descendantsOf<Gtk::Notebook>(f.root());
    if (notebooks.size() != 1) {
      state.SkipWithError("The class page has no tabs");
      return;
    }
    auto* tabs = notebooks[0];
    const auto opening = measureOpening(
        f.window(), [&] { tabs->set_current_page(2); },
        [&] {
          return firstDrawable<features::OverviewGradeCell>(GTK_WIDGET(f.root().gobj())) !=
                 nullptr;
        });
    screen.push_back(opening);
    state.SetIterationTime(opening.firstFrameMs / 1000);
    base.push_back(plain.grid(250, 11));
  }
  report(state, screen, base);
}

void BM_OpenExamScreen250Participants(benchmark::State& state) {
  auto& f = fixture();
  auto& plain = baseline();
  std::vector<Opening> screen, base;
  for (auto _ : state) {
    // From the exam's subject, where its row is clicked.
    f.router()->go(app::Routes::subject(f.classId(), f.subjectId()));
    settle();
    const auto opening = measureOpening(
        f.window(), [&] { f.router()->go(app::Routes::exam(f.classId(), f.examId())); },
        [&] {
          return firstDrawable<features::EntryRow>(GTK_WIDGET(f.root().gobj())) != nullptr;
        });
    screen.push_back(opening);
    state.SetIterationTime(opening.firstFrameMs / 1000);
    base.push_back(plain.list(250));
  }
  state.counters["participants"] = static_cast<double>(f.participants());
  report(state, screen, base);
}

}  // namespace

BENCHMARK(BM_OpenClassPage250Students)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(BM_OpenOverview250x10)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(BM_OpenExamScreen250Participants)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(15);

BENCHMARK_MAIN();
