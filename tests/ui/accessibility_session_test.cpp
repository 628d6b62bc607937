// A short session as on a desktop, where the accessibility bus always runs and GTK's bridge
// reports every change of the widget tree on it: not one CRITICAL or WARNING from the
// toolkit (or anything else that logs through GLib) may appear.

#include <gtest/gtest.h>
#include <gtkmm/notebook.h>

#include <mutex>
#include <string>
#include <vector>

#include "app/app_services.h"
#include "app/router/routes.h"
#include "ui/class_data.h"
#include "ui/support/accessibility_bus.h"
#include "ui/support/app_harness.h"
#include "ui/support/gtk_session.h"
#include "ui/support/tree.h"
#include "ui/support/wait.h"
#include "ui/support/widgets.h"

namespace vidaroradi::testing::ui {
namespace {

using namespace std::chrono_literals;

// Every message of level WARNING or worse logged through GLib in this process (the toolkit's
// criticals and warnings, the bridge's), also those of other threads. Still printed as usual.
class LoggedWarnings {
 public:
  LoggedWarnings() {
    g_log_set_writer_func(
        [](GLogLevelFlags level, const GLogField* fields, gsize count,
           gpointer data) -> GLogWriterOutput {
          if (level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) {
            std::string domain, message;
            for (gsize i = 0; i < count; ++i) {
              const std::string key = fields[i].key;
              const auto* value = static_cast<const char*>(fields[i].value);
              if (fields[i].length >= 0) continue;  // binary fields carry no text
              if (key == "GLIB_DOMAIN") domain = value;
              if (key == "MESSAGE") message = value;
            }
            auto* self = static_cast<LoggedWarnings*>(data);
            std::lock_guard lock(self->mutex_);
            self->lines_.push_back(domain + ": " + message);
          }
          return g_log_writer_default(level, fields, count, nullptr);
        },
        this, nullptr);
  }

  std::vector<std::string> lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

struct Ids {
  std::int64_t classId = 0, studentId = 0, subjectId = 0, examId = 0;
};

Ids seed(const std::filesystem::path& dir) {
  Ids ids;
  fillClassData(dir, [&](Repositories& r) {
    ids.classId = waitFor(r.classes.create("7b", 2026));
    ids.studentId = waitFor(r.students.create(ids.classId, "s1", "Anna", "Adler", std::nullopt));
    (void)waitFor(r.students.create(ids.classId, "s2", "Ben", "Brandt", std::nullopt));
    ids.subjectId = waitFor(r.subjects.createSubject(ids.classId, "Mathe"));
    const auto track = waitFor(r.subjects.createTrack(ids.subjectId, "Schriftlich", 2));
    ids.examId = waitFor(r.exams.create(track, day(2026, 9, 20), "KA 1"));
    waitFor(r.exams.setGrade(ids.examId, ids.studentId, domain::Grade{2}));
  });
  return ids;
}

TEST(AccessibilitySession, AShortSessionLogsNoWarning) {
  AccessibilityBus bus;
  LoggedWarnings warnings;
  ensureGtk(GtkBridge::accessibilityBus);
  Ids ids;
  AppHarness harness([&](const std::filesystem::path& dir) { ids = seed(dir); });
  auto& router = *harness.services().read(app::services::router);
  const auto visit = [&](const std::string& location) {
    router.go(location);
    settleFor(300ms);
  };

  for (int round = 0; round < 2; ++round) {
    visit(app::Routes::schoolClass(ids.classId));
    ASSERT_TRUE(waitUntil([] { return isShown("7b"); }));
    // Every tab of the class, then away from the class, which takes its tabs down.
    auto notebooks = descendantsOf<Gtk::Notebook>(harness.root());
    ASSERT_EQ(notebooks.size(), 1u);
    for (int page : {1, 2, 0}) {
      notebooks.front()->set_current_page(page);
      settleFor(200ms);
    }
    visit(app::Routes::student(ids.classId, ids.studentId));
    visit(app::Routes::subject(ids.classId, ids.subjectId));
    visit(app::Routes::exam(ids.classId, ids.examId));
    visit(app::Routes::checkpoints(ids.classId));
    visit(app::Routes::settings);
    visit(app::Routes::deletedClasses);
    visit(app::Routes::start);
  }
  settleFor(500ms);

  const auto logged = warnings.lines();
  std::string all;
  for (const auto& line : logged) all += line + "\n";
  EXPECT_TRUE(logged.empty()) << logged.size() << " warnings:\n" << all;
}

}  // namespace
}  // namespace vidaroradi::testing::ui
