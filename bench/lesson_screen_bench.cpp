// The lesson record with real widgets (run under Xvfb): a class of 40 students with 18 graded
// exams and, in its first subject, 200 lessons of the school year with a mark for everyone.
//
// - Mark keystroke: a mark key pressed in a lesson row, until the row shows the stored mark
//   (the guarded write, the class writer's transaction, the lesson record patched, the row
//   updated and drawn), beside the grade keystroke on the exam screen of the same class in
//   the same run (typed grade and Enter until the row shows it). The ratio of the medians is
//   reported; it should stay at or below 1.2.
// - Student screen: opening it with the record of 200 lessons, beside opening the student
//   screen of a class with the same exams and no lessons.

#include <benchmark/benchmark.h>
#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>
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
#include "data/checkpoints/class_writer.h"
#include "data/database/database_file.h"
#include "data/repositories/class_repository.h"
#include "data/repositories/exam_repository.h"
#include "data/repositories/student_repository.h"
#include "data/repositories/subject_repository.h"
#include "data/storage/app_paths.h"
#include "features/exams/exam_screen.h"
#include "features/lessons/lesson_screen.h"
#include "features/lessons/student_record_section.h"
#include "l10n/formatting.h"
#include "ui/support/tree.h"

namespace {

namespace fs = std::filesystem;
using namespace vidaroradi;
using Clock = std::chrono::steady_clock;

// Also the number of rows that openExam and openLesson wait for, and the modulus that picks the
// benchmarked row.
constexpr int kStudents = 40;
constexpr int kLessons = 200;

// Ids found while fillDataDirectory builds the data, used later to build routes.
struct Made {
  std::int64_t classId = 0;       // with lessons
  std::int64_t plainClassId = 0;  // the same exams, no lessons
  std::int64_t examId = 0;
  // Last id returned by the lesson write job; lesson dates grow with the loop index, so this is
  // also the latest date.
  std::int64_t lessonId = 0;  // the newest lesson
  std::int64_t studentId = 0;
  std::int64_t plainStudentId = 0;
};

double millisSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// gdk_display_sync waits until the display server has handled every request sent so far. The
// non-blocking iterations then drain whatever became pending, so timing starts and ends with
// nothing left to draw.
void flushDisplay() {
  if (auto* display = gdk_display_get_default()) gdk_display_sync(display);
  while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
}

// Each iteration blocks until some source is ready, and the timeout is checked only between
// iterations, so a quiet loop can overrun it. Returns false on timeout so callers can skip or
// throw.
bool pumpUntil(const std::function<bool()>& condition, double timeoutMs = 10000) {
  const auto start = Clock::now();
  while (!condition()) {
    if (millisSince(start) > timeoutMs) return false;
    g_main_context_iteration(nullptr, TRUE);
  }
  return true;
}

// A class with 40 students and three subjects of two tracks with three graded exams each.
std::int64_t fillClass(data::AppDatabase& database, const std::string& name,
                       std::vector<std::int64_t>& studentIds, std::int64_t& lastTrack,
                       std::int64_t& firstSubject) {
  // Each call builds its own services over the shared database; they are destroyed when the
  // function returns.
  data::CheckpointService checkpoints(database);
  data::ClassWriter writer(database, checkpoints);
  data::ClassRepository classes(database, writer, checkpoints);
  data::StudentRepository students(database, writer, data::CheckpointService::systemNow);
  data::SubjectRepository subjects(database, writer);
  data::ExamRepository exams(database, writer, data::CheckpointService::systemNow);
  const auto classId = waitFor(classes.create(name, 2024));
  // First names repeat every eight students; last names run Nachname100 to Nachname139, so every
  // student is distinct.
  const char* first[] = {"Anna", "Ben", "Clara", "David", "Emma", "Finn", "Greta", "Hannes"};
  for (int i = 0; i < kStudents; ++i) {
    studentIds.push_back(waitFor(students.create(classId, "seed" + std::to_string(i),
                                                 first[i % 8],
                                                 "Nachname" + std::to_string(100 + i),
                                                 std::nullopt)));
  }
  // Three subjects × two tracks × three exams gives 18 exams. Each student's grade is awaited one
  // by one, which is 720 setGrade calls per class.
  for (const char* subjectName : {"Mathematik", "Deutsch", "Englisch"}) {
    const auto subjectId = waitFor(subjects.createSubject(classId, subjectName));
    // Set only on the first subject, and only when the caller passed 0.
    if (firstSubject == 0) firstSubject = subjectId;
    for (const char* trackName : {"Klassenarbeiten", "Mündlich"}) {
      // Overwritten on every track, so the caller receives the last track of the last subject.
      lastTrack = waitFor(subjects.createTrack(subjectId, trackName, 1));
      for (int e = 0; e < 3; ++e) {
        const auto examId = waitFor(exams.create(
            lastTrack, l10n::localDateTime(2024, 9 + e, 10), std::to_string(e + 1)));
        for (int s = 0; s < kStudents; ++s) {
          // Grades run 1 to 6; for example s = 7, e = 2 gives 1 + 9 % 6 = 4.
          waitFor(exams.setGrade(examId, studentIds[s], domain::Grade{1 + (s + e) % 6}));
        }
      }
    }
  }
  return classId;
}

// Builds both classes in one file: the lesson class, its extra exam and its 200 lessons, then the
// comparison class made by the same fillClass.
Made fillDataDirectory(const fs::path& dataDir) {
  Made made;
  fs::create_directories(dataDir);
  auto database = waitFor(data::openDatabaseFile(dataDir / "vidaroradi.sqlite", std::nullopt));
  {
    std::vector<std::int64_t> students;
    std::int64_t track = 0, subject = 0;
    made.classId = fillClass(*database, "Q1 Großkurs", students, track, subject);
    made.studentId = students[7];
    data::CheckpointService checkpoints(*database);
    data::ClassWriter writer(*database, checkpoints);
    data::ExamRepository exams(*database, writer, data::CheckpointService::systemNow);
    // This extra exam in the lesson class's last track gets no grades here; openExam opens it.
    made.examId = waitFor(exams.create(track, l10n::localDateTime(2025, 3, 1), "KA neu"));
    // 200 lessons from September to June, every student with a mark, some missing or late.
    const domain::DateTime start = l10n::localDateTime(2024, 9, 2);
    // The lesson dates step by one and a half days: l = 1 adds 129,600 s, and l = 199 adds 298.5
    // days. Hours alternate between 1 and 2.
    made.lessonId = waitFor(database->write([&, subject](data::WriteContext& c) {
      std::int64_t last = 0;
      for (int l = 0; l < kLessons; ++l) {
        last = c.insert(data::LessonPatch{
            .subjectId = subject,
            .date = domain::DateTime::fromSeconds(start.seconds() + l * 3 * 86'400 / 2),
            .hours = 1 + l % 2});
        for (int s = 0; s < kStudents; ++s) {
          data::LessonEntryPatch entry{.lessonId = last,
                                       .studentId = students[s],
                                       .mark = static_cast<domain::LessonMark>((s + l) % 5)};
          // The late check comes after this one and overrides it when both hold. For example s + l
          // = 0 matches both, so the entry ends up late with minutesLate 5.
          if ((s + l) % 17 == 0) entry.attendance = domain::Attendance::missing;
          if ((s + l) % 23 == 0) {
            entry.attendance = domain::Attendance::late;
            entry.minutesLate = 5 + l % 20;
          }
          // About every eleventh entry also gets a note.
          if ((s + l) % 11 == 0) entry.note = "Beitrag zur Stunde " + std::to_string(l + 1);
          c.insert(entry);
        }
      }
      return last;
    }));
    std::vector<std::int64_t> plainStudents;
    std::int64_t plainTrack = 0, plainSubject = 0;
    made.plainClassId = fillClass(*database, "Q1 Vergleich", plainStudents, plainTrack,
                                  plainSubject);
    made.plainStudentId = plainStudents[7];
  }
  // Closed before the application opens the same file.
  waitFor(database->close());
  return made;
}

// Synthesizes a key press and release through the display's event queue, so they reach the focused
// widget like real input. The hardware keycode comes from the first keymap entry for the keyval;
// an entry on level 1 adds the Shift mask.
void pressKey(Gtk::Window& window, guint keyval) {
  GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window.gobj()));
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(gdkWindow));
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  if (!gdk_keymap_get_entries_for_keyval(keymap, keyval, &keys, &count) || count == 0) {
    throw std::runtime_error("No key for the symbol");
  }
  const GdkKeymapKey key = keys[0];
  g_free(keys);
  for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
    GdkEvent* event = gdk_event_new(type);
    // The event keeps its own reference to the window, which gdk_event_free releases.
    event->key.window = GDK_WINDOW(g_object_ref(gdkWindow));
    event->key.time = GDK_CURRENT_TIME;
    event->key.state = key.level == 1 ? GDK_SHIFT_MASK : 0;
    event->key.keyval = keyval;
    event->key.hardware_keycode = static_cast<guint16>(key.keycode);
    event->key.group = static_cast<guint8>(key.group);
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(gdkWindow));
    gdk_event_set_device(event, gdk_seat_get_keyboard(seat));
    gdk_display_put_event(gdk_window_get_display(gdkWindow), event);
    gdk_event_free(event);
  }
}

// Holds the one application instance the four benchmarks share. The constructor's order matters:
// XDG_DATA_HOME points into a fresh temporary directory first, so both AppPaths::fromEnvironment
// and the application resolve their data there. The database is filled and closed before the
// application is created. The class list must have loaded before any route is opened. The
// destructor detaches the root widget before the application is released, then deletes the
// directory.
class Fixture {
 public:
  Fixture() {
    char pattern[] = "/tmp/vidaroradi-lesson-bench-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    home_ = pattern;
    g_setenv("XDG_DATA_HOME", home_.c_str(), TRUE);
    // Fails without a display server; with Xvfb it succeeds.
    if (!gtk_init_check(nullptr, nullptr)) throw std::runtime_error("Run under xvfb-run");
    Gtk::Main::init_gtkmm_internals();
    made_ = fillDataDirectory(data::AppPaths::fromEnvironment().root);
    window_ = std::make_unique<Gtk::Window>();
    window_->set_default_size(1400, 800);
    app_ = app::Application::create(std::make_shared<app::PlatformServices>());
    window_->add(app_->rootWidget());
    window_->show();
    flushDisplay();
    if (!pumpUntil([&] { return app_->services().read(app::services::classes).isData(); })) {
      throw std::runtime_error("The class list did not load");
    }
    flushDisplay();
  }
  ~Fixture() {
    window_->remove();
    app_.reset();
    window_.reset();
    flushDisplay();
    std::error_code ignored;
    fs::remove_all(home_, ignored);
  }

  // Returns the view of the first Screen descendant that has one. Otherwise it returns a null
  // pointer of the view's type, so pumpUntil can keep polling.
  template <class Screen>
  auto* view() {
    for (auto* screen : testing::ui::descendantsOf<Screen>(app_->rootWidget())) {
      if (screen->view()) return screen->view();
    }
    return static_cast<decltype(std::declval<Screen&>().view())>(nullptr);
  }

  void go(const std::string& route) {
    app_->services().read(app::services::router)->go(route);
  }

  // Waits until all 40 rows exist and the entry list reports itself complete, so keystrokes start
  // on a fully loaded screen.
  features::ExamView& openExam() {
    go(app::Routes::exam(made_.classId, made_.examId));
    if (!pumpUntil([&] {
          auto* v = view<features::ExamScreen>();
          return v && v->entryList().size() == kStudents && v->entryList().complete();
        })) {
      throw std::runtime_error("The exam screen did not open");
    }
    flushDisplay();
    return *view<features::ExamScreen>();
  }

  features::LessonView& openLesson() {
    go(app::Routes::lesson(made_.classId, made_.lessonId));
    if (!pumpUntil([&] {
          auto* v = view<features::LessonScreen>();
          return v && v->rows().size() == kStudents;
        })) {
      throw std::runtime_error("The lesson screen did not open");
    }
    flushDisplay();
    return *view<features::LessonScreen>();
  }

  // From the class page to the student screen with its record (when the class has one) laid
  // out and drawn.
  double openStudent(std::int64_t classId, std::int64_t studentId, bool withRecord) {
    // Going to the class page first and flushing means every measured open starts from the same
    // route. The route change itself is outside the timing.
    go(app::Routes::schoolClass(classId));
    flushDisplay();
    const auto start = Clock::now();
    go(app::Routes::student(classId, studentId));
    if (!pumpUntil([&] {
          auto sections =
              testing::ui::descendantsOf<features::StudentRecordSection>(app_->rootWidget());
          if (sections.empty()) return false;
          // Without a record, any record section is enough; with one, the first section must
          // already show lines.
          return !withRecord || !sections.front()->lines().empty();
        })) {
      throw std::runtime_error("The student screen did not open");
    }
    flushDisplay();
    return millisSince(start);
  }

  Gtk::Window& window() { return *window_; }
  const Made& made() const { return made_; }

 private:
  fs::path home_;
  Made made_;
  std::unique_ptr<Gtk::Window> window_;
  std::unique_ptr<app::Application> app_;
};

// Built on first use and shared by all four benchmarks, so the database fill and application start
// are paid only once.
Fixture& fixture() {
  static Fixture instance;
  return instance;
}

// Nearest rank with rounding, index = round(p × (n − 1)). For 80 samples, p = 0.95 gives 75.05 +
// 0.5, so index 75; p = 0.5 gives index 40. Callers reach it only with samples.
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

// Filled by the benchmarks registered earlier; the later ratio counters are written only when
// these are above zero.
double examKeystrokeP50 = 0;
double plainStudentP50 = 0;

void BM_ExamScreenGradeKeystroke(benchmark::State& state) {
  auto& f = fixture();
  auto& view = f.openExam();
  std::vector<double> samples;
  int n = 0;
  for (auto _ : state) {
    // The row cycles through all 40 students. The grade advances by one extra step each round: n =
    // 0 gives 1−, and n = 41 gives 1 + 42 % 5 = 3−.
    auto& row = view.entryList().row(n % kStudents);
    const domain::Grade grade{1 + (n / kStudents + n) % 5, domain::Tendency::minus};
    const std::string text = grade.toString();
    // A cell that already shows the target text would not change, so the iteration is skipped
    // without a sample.
    if (row.cell().value() == text) {
      ++n;
      continue;
    }
    row.focusCell();
    flushDisplay();
    row.cell().set_text(text);
    const auto start = Clock::now();
    // Emits the entry's activate signal, as Enter does; only this and the wait are timed, not the
    // typing.
    gtk_widget_activate(GTK_WIDGET(row.cell().gobj()));
    if (!pumpUntil([&] { return row.cell().value() == text; })) {
      state.SkipWithError("The typed grade did not come back");
      return;
    }
    flushDisplay();
    const double elapsed = millisSince(start);
    samples.push_back(elapsed);
    state.SetIterationTime(elapsed / 1000);
    ++n;
  }
  if (samples.empty()) return;
  report(state, samples);
  examKeystrokeP50 = percentile(samples, 0.5);
}
BENCHMARK(BM_ExamScreenGradeKeystroke)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(80);

void BM_LessonScreenMarkKeystroke(benchmark::State& state) {
  auto& f = fixture();
  auto& view = f.openLesson();
  const guint keys[] = {GDK_KEY_1, GDK_KEY_2, GDK_KEY_3, GDK_KEY_4, GDK_KEY_5};
  std::vector<double> samples;
  int n = 0;
  for (auto _ : state) {
    auto& row = *view.rows().at(static_cast<std::size_t>(n % kStudents));
    // The + 2 offset makes n = 0 ask for mark 2; the key pressed is keys[mark], so mark 0 is key
    // 1.
    const auto mark = static_cast<domain::LessonMark>((n / kStudents + n + 2) % 5);
    if (row.entry().mark == mark) {
      ++n;
      continue;
    }
    // The synthesized key goes to the focused widget, so the row must hold focus first.
    row.grab_focus();
    flushDisplay();
    const auto start = Clock::now();
    pressKey(f.window(), keys[static_cast<int>(mark)]);
    if (!pumpUntil([&] {
          // Waits for both the stored entry and the drawn toggle button, so the sample covers the
          // write and the row's update.
          return row.entry().mark == mark && row.markButton(mark).get_active();
        })) {
      state.SkipWithError("The mark did not come back");
      return;
    }
    flushDisplay();
    const double elapsed = millisSince(start);
    samples.push_back(elapsed);
    state.SetIterationTime(elapsed / 1000);
    ++n;
  }
  if (samples.empty()) return;
  report(state, samples);
  if (examKeystrokeP50 > 0) {
    state.counters["ratio_to_exam_keystroke"] = percentile(samples, 0.5) / examKeystrokeP50;
  }
}
BENCHMARK(BM_LessonScreenMarkKeystroke)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(80);

// Registered before the 200-lesson benchmark so that plainStudentP50 is set when that ratio is
// computed.
void BM_OpenStudentScreenWithoutLessons(benchmark::State& state) {
  auto& f = fixture();
  std::vector<double> samples;
  for (auto _ : state) {
    const double elapsed = f.openStudent(f.made().plainClassId, f.made().plainStudentId, false);
    samples.push_back(elapsed);
    state.SetIterationTime(elapsed / 1000);
  }
  report(state, samples);
  plainStudentP50 = percentile(samples, 0.5);
}
BENCHMARK(BM_OpenStudentScreenWithoutLessons)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);

void BM_OpenStudentScreen200Lessons(benchmark::State& state) {
  auto& f = fixture();
  std::vector<double> samples;
  for (auto _ : state) {
    const double elapsed = f.openStudent(f.made().classId, f.made().studentId, true);
    samples.push_back(elapsed);
    state.SetIterationTime(elapsed / 1000);
  }
  report(state, samples);
  if (plainStudentP50 > 0) {
    state.counters["ratio_to_no_lessons"] = percentile(samples, 0.5) / plainStudentP50;
  }
}
BENCHMARK(BM_OpenStudentScreen200Lessons)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
