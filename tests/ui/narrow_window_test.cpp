// A 1024 × 640 window: every screen fits its width, and all of its header actions lie
// inside the window where a click reaches them.

#include <gtest/gtest.h>
#include <gtkmm/progressbar.h>
#include <gtkmm/scrolledwindow.h>

#include <string>

#include "app/app_services.h"
#include "app/router/routes.h"
#include "app/views/wrapping_row.h"
#include "ui/exams/exam_fixture.h"
#include "ui/support/capture.h"
#include "ui/support/tree.h"
#include "ui/support/wait.h"
#include "ui/support/widgets.h"
#include "ui/support/within.h"

namespace vidaroradi::testing::ui {
namespace {

// A page counts as loaded once none of its progress bars is mapped; a page without any progress
// bar counts as loaded at once.
bool loaded(AppHarness& harness) {
  for (auto* bar : descendantsOf<Gtk::ProgressBar>(harness.root())) {
    if (bar->get_mapped()) return false;
  }
  return true;
}

TEST(NarrowWindow, EveryScreensHeaderActionsAreReachableAt1024By640) {
  ExamFixture fixture;
  AppHarness harness([&](const auto& dir) {
    ExamFixtureOptions options;
    options.totalPoints = 20.0;
    fixture = prepareExamClass(dir, options);
  });
  // Pages are measured against this size, so a page whose minimum width exceeds 1024 shows up as a
  // wider window below.
  harness.window().resize(1024, 640);
  const std::string pages[] = {
      app::Routes::start,
      app::Routes::settings,
      app::Routes::deletedClasses,
      app::Routes::schoolClass(fixture.classId),
      app::Routes::student(fixture.classId, fixture.studentIds.at(0)),
      app::Routes::subject(fixture.classId, fixture.subjectId),
      app::Routes::exam(fixture.classId, fixture.examId),
      app::Routes::checkpoints(fixture.classId),
  };
  // SCOPED_TRACE names the route in every failure inside the loop.
  for (const auto& path : pages) {
    SCOPED_TRACE(path);
    harness.services().read(app::services::router)->go(path);
    ASSERT_TRUE(waitUntil([&] { return loaded(harness); }));
    // After loading, 100 ms more let the layout settle before the bounds are read.
    settleFor(std::chrono::milliseconds(100));
    const auto window = boundsOnScreen(harness.window());
    EXPECT_EQ(window.get_width(), 1024) << "the screen does not fit the window's width";
    EXPECT_EQ(window.get_height(), 640);
    int actions = 0;
    // Header actions are the visible children of mapped WrappingRows outside any scrolled window;
    // each must lie wholly inside the window and be at least 16 pixels wide.
    for (auto* row : descendantsOf<app::WrappingRow>(harness.root())) {
      // Rows in a scrolling body (the settings cards' buttons) are reached by scrolling.
      if (!row->get_mapped() || ancestorOf<Gtk::ScrolledWindow>(*row)) continue;
      for (auto* action : row->get_children()) {
        if (!action->get_visible()) continue;
        ++actions;
        const auto at = boundsInWindow(*action);
        EXPECT_GE(at.get_x(), 0) << nameOf(*action);
        EXPECT_GE(at.get_y(), 0) << nameOf(*action);
        EXPECT_LE(at.get_x() + at.get_width(), window.get_width()) << nameOf(*action);
        EXPECT_LE(at.get_y() + at.get_height(), window.get_height()) << nameOf(*action);
        EXPECT_GE(at.get_width(), 16) << nameOf(*action) << " is squeezed";
      }
    }
    // Start, settings and the deleted classes may show no such row, so only the other pages must
    // have at least one action.
    if (path != app::Routes::start && path != app::Routes::settings &&
        path != app::Routes::deletedClasses) {
      EXPECT_GT(actions, 0) << "no header actions found";
    }
  }
}

}  // namespace
}  // namespace vidaroradi::testing::ui
