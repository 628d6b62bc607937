/*
 * Seeds a data directory with one class ready for exam tests, then drives the running application
 * to it and types grades. prepareExamClass opens the database file directly, creates class 7b with
 * its students, a subject with one track and one exam, optionally switches the exam to points or
 * strips the default preset, then closes the file and returns the new ids. openExam routes the
 * application to that exam and returns the exam screen's view. typeIntoRow sets a cell's text and
 * activates it, while typeKeysIntoRow sends one key press per character; both then wait through
 * waitForCommit for the write to show.
 */
#include "ui/exams/exam_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

#include "app/app_services.h"
#include "app/data_services.h"
#include "app/router/routes.h"
#include "app/views/dialogs.h"
#include "data/async/main_loop.h"
#include "data/checkpoints/checkpoint_service.h"
#include "data/checkpoints/class_writer.h"
#include "data/database/database_file.h"
#include "data/repositories/class_repository.h"
#include "data/repositories/exam_repository.h"
#include "data/repositories/preset_repository.h"
#include "data/repositories/student_repository.h"
#include "data/repositories/subject_repository.h"
#include "ui/support/keys.h"
#include "ui/support/tree.h"
#include "ui/support/wait.h"
#include "ui/support/widgets.h"

namespace vidaroradi::testing::ui {

namespace {

// Pads numbers below 10 with a zero: 7 gives "07", 12 gives "12".
std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

ExamFixture prepareExamClass(const std::filesystem::path& dataDir,
                             const ExamFixtureOptions& options) {
  ExamFixture fixture;
  auto database = waitFor(data::openDatabaseFile(dataDir / "vidaroradi.sqlite", std::nullopt));
  {
    // Students are deactivated an hour before the exam is recorded.
    const domain::DateTime now = data::CheckpointService::systemNow();
    // One hour in microseconds: 3,600 s × 1,000,000 = 3'600'000'000.
    const domain::DateTime earlier{now.microseconds - 3'600'000'000LL};
    data::CheckpointService checkpoints(*database);
    data::ClassWriter writer(*database, checkpoints);
    data::ClassRepository classes(*database, writer, checkpoints);
    // The student repository's clock returns the earlier time, so deactivations are stamped an
    // hour before the exam's time.
    data::StudentRepository students(*database, writer, [earlier] { return earlier; });
    data::SubjectRepository subjects(*database, writer);
    data::ExamRepository exams(*database, writer, [now] { return now; });
    data::PresetRepository presets(*database);

    fixture.classId = waitFor(classes.create("7b", 2024));
    // Explicit names take precedence: when names is not empty, the numbered loop's condition fails
    // at once and students is ignored; with students at 3 and no names, the loop creates Schüler01
    // to Schüler03, all named Anna.
    for (const auto& [last, first] : options.names) {
      fixture.studentIds.push_back(waitFor(students.create(
          fixture.classId, "seed" + last + first, first, last, std::nullopt)));
    }
    for (int i = 1; options.names.empty() && i <= options.students; ++i) {
      fixture.studentIds.push_back(waitFor(students.create(
          fixture.classId, "seed" + std::to_string(i), "Anna", "Schüler" + twoDigits(i),
          std::nullopt)));
    }
    // Indices refer to studentIds in creation order; at() throws when an index is out of range.
    for (int index : options.deactivated) {
      waitFor(students.setActive(fixture.studentIds.at(index), false));
    }
    fixture.subjectId = waitFor(subjects.createSubject(fixture.classId, "Mathematik"));
    fixture.trackId = waitFor(subjects.createTrack(fixture.subjectId, "Klassenarbeiten", 2));
    fixture.examId = waitFor(exams.create(fixture.trackId, now, "KA 1"));
    if (options.totalPoints) {
      waitFor(exams.switchToPoints(
          fixture.examId, data::Bounds(domain::defaultBounds.begin(), domain::defaultBounds.end()),
          *options.totalPoints));
    }
    if (options.withoutDefaultPreset) {
      // The only preset, "Standard", loses its default mark; the database keeps no other.
      waitFor(database->write([](data::WriteContext& context) {
        context.execute(data::tables::distributionPresets, data::ChangeKind::update,
                        "UPDATE \"distribution_presets\" SET \"is_default\" = 0");
      }));
      EXPECT_FALSE(waitFor(presets.defaultPreset()).has_value());
    }
  }
  // The repositories are gone at the closing brace before the file is closed and the ids are
  // returned.
  waitFor(database->close());
  return fixture;
}

features::ExamView* examView(AppHarness& harness) {
  // The first ExamScreen that has a view wins; nullptr is returned until a screen has built one.
  for (auto* screen : descendantsOf<features::ExamScreen>(harness.root())) {
    if (screen->view()) return screen->view();
  }
  return nullptr;
}

features::ExamView& openExam(AppHarness& harness, const ExamFixture& fixture) {
  // Waits for the shell in either state, empty or listing 7b, before routing.
  EXPECT_TRUE(waitUntil([] { return isShown("Noch keine Klassen vorhanden.") || isShown("7b"); }));
  harness.services().read(app::services::router)->go(
      app::Routes::exam(fixture.classId, fixture.examId));
  // On timeout it throws with a diagnosis: the screen count, the gradebook status as a number with
  // its error, the router location, and every visible label.
  if (!waitUntil([&] { return examView(harness) != nullptr; })) {
    std::string shown = "screens: " + std::to_string(descendantsOf<features::ExamScreen>(harness.root()).size()) +
        " gradebook status " + std::to_string(static_cast<int>(harness.services().read(app::services::gradebook(fixture.classId)).status())) +
        " " + harness.services().read(app::services::gradebook(fixture.classId)).errorMessage() + " location " + harness.services().read(app::services::router)->location();
    for (const auto& text : visibleLabelTexts()) shown += "\n  " + text;
    throw std::runtime_error("The exam screen did not open; labels shown:" + shown);
  }
  settle();
  return *examView(harness);
}

data::GradebookRef currentGradebook(AppHarness& harness, std::int64_t classId) {
  const auto& value = harness.services().read(app::services::gradebook(classId));
  // Null while the gradebook service holds no value yet.
  return value.value() ? *value.value() : nullptr;
}

void settleWrites() { settleFor(std::chrono::milliseconds(150)); }

namespace {

// Waits for what a typed grade changes instead of for a fixed time: the message of a refused
// text at once, the stored value the row shows once the write has come back through the
// gradebook, or the old value shown again after a failed write. A text equal to the stored
// one writes nothing.
void waitForCommit(features::EntryRow& row, const std::string& before, const std::string& typed) {
  // Trimmed text is compared, so typing " 2 " over a stored "2" writes nothing and skips the wait;
  // the result of waitUntil is ignored, and settle runs either way.
  if (app::trimText(typed) != before) {
    waitUntil([&] {
      return row.error().has_value() || row.cell().value() != before ||
             row.cell().get_text() == before;
    });
  }
  settle();
}

}  // namespace

void typeIntoRow(features::EntryRow& row, const std::string& text) {
  row.focusCell();
  settle();
  // The stored value is read after the cell has focus and the loop has settled.
  const std::string before = row.cell().value();
  row.cell().set_text(text);
  // Activating the entry commits it the way Enter would.
  gtk_widget_activate(GTK_WIDGET(row.cell().gobj()));
  waitForCommit(row, before, text);
}

void typeKeysIntoRow(features::EntryRow& row, const std::string& text) {
  row.focusCell();
  settle();
  row.cell().set_text("");
  auto* window = dynamic_cast<Gtk::Window*>(row.get_toplevel());
  // Keys go to the toplevel window, which delivers them to the focused cell, so a row outside any
  // window throws.
  if (!window) throw std::runtime_error("The row is not in a window");
  const std::string before = row.cell().value();
  // Iterating a Glib::ustring yields Unicode characters, so "ü" is sent as one key.
  for (const gunichar c : Glib::ustring(text)) pressKey(*window, gdk_unicode_to_keyval(c));
  pressKey(*window, GDK_KEY_Return);
  waitForCommit(row, before, text);
}

}  // namespace vidaroradi::testing::ui
