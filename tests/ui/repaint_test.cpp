// Every screen paints the whole window when it opens, at single and at double scale: what
// the X server shows after a screen change, with no repaint asked for, is what a full
// repaint of the window gives. A region left out (not invalidated on the change) would keep
// showing the screen before.

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/notebook.h>
#include <gtkmm/progressbar.h>

#include <algorithm>
#include <functional>
#include <string>

#include "app/app_services.h"
#include "app/router/routes.h"
#include "ui/exams/exam_fixture.h"
#include "ui/support/capture.h"
#include "ui/support/tree.h"
#include "ui/support/wait.h"
#include "ui/support/widgets.h"

namespace vidaroradi::testing::ui {
namespace {

bool loaded(AppHarness& harness) {
  for (auto* bar : descendantsOf<Gtk::ProgressBar>(harness.root())) {
    if (bar->get_mapped()) return false;
  }
  return true;
}

// The window's area of the screen as the X server shows it now, in device pixels.
Glib::RefPtr<Gdk::Pixbuf> shownNow(Gtk::Window& window) {
  GdkDisplay* display = gdk_display_get_default();
  gdk_display_sync(display);
  GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window.gobj()));
  int x = 0;
  int y = 0;
  gdk_window_get_origin(gdkWindow, &x, &y);
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(
      gdk_get_default_root_window(), x, y, gdk_window_get_width(gdkWindow),
      gdk_window_get_height(gdkWindow));
  if (!pixbuf) throw std::runtime_error("Cannot read the screen");
  return Glib::wrap(pixbuf);
}

struct Difference {
  long pixels = 0;
  int left = 1 << 30;
  int top = 1 << 30;
  int right = -1;
  int bottom = -1;
};

Difference differenceOf(const Glib::RefPtr<Gdk::Pixbuf>& a, const Glib::RefPtr<Gdk::Pixbuf>& b) {
  Difference d;
  const int width = std::min(a->get_width(), b->get_width());
  const int height = std::min(a->get_height(), b->get_height());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (pixelAt(a, x, y) == pixelAt(b, x, y)) continue;
      ++d.pixels;
      d.left = std::min(d.left, x);
      d.top = std::min(d.top, y);
      d.right = std::max(d.right, x);
      d.bottom = std::max(d.bottom, y);
    }
  }
  return d;
}

void expectWhollyPainted(int scale, int width, int height) {
  // The scale is the toolkit's from its start: each UI test runs in a process of its own.
  g_setenv("GDK_SCALE", std::to_string(scale).c_str(), TRUE);
  if (gdk_display_get_default()) {
    GdkMonitor* monitor = gdk_display_get_monitor(gdk_display_get_default(), 0);
    if (gdk_monitor_get_scale_factor(monitor) != scale) {
      GTEST_SKIP() << "the toolkit started at another scale in this process";
    }
  }
  ExamFixture fixture;
  AppHarness harness([&](const auto& dir) {
    ExamFixtureOptions options;
    options.students = 30;
    options.totalPoints = 45.0;
    fixture = prepareExamClass(dir, options);
  });
  harness.window().resize(width, height);
  ASSERT_TRUE(waitUntil([] { return isShown("7b"); }));
  ASSERT_EQ(gtk_widget_get_scale_factor(GTK_WIDGET(harness.window().gobj())), scale);

  auto overviewTab = [&] {
    auto notebooks = descendantsOf<Gtk::Notebook>(harness.root());
    if (notebooks.size() == 1) notebooks.front()->set_current_page(2);
  };
  struct Step {
    std::string what;
    std::function<void()> change;
  };
  auto go = [&](std::string path) {
    return [&harness, path] { harness.services().read(app::services::router)->go(path); };
  };
  const Step steps[] = {
      {"class", go(app::Routes::schoolClass(fixture.classId))},
      {"subject", go(app::Routes::subject(fixture.classId, fixture.subjectId))},
      {"exam", go(app::Routes::exam(fixture.classId, fixture.examId))},
      {"class again", go(app::Routes::schoolClass(fixture.classId))},
      {"its overview tab", overviewTab},
      {"exam again", go(app::Routes::exam(fixture.classId, fixture.examId))},
      {"settings", go(app::Routes::settings)},
      {"start", go(app::Routes::start)},
      {"exam from the start", go(app::Routes::exam(fixture.classId, fixture.examId))},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    ASSERT_TRUE(waitUntil([&] { return loaded(harness); }));
    // The frames the change asked for are drawn; nothing more is asked.
    settleFor(std::chrono::milliseconds(300));
    const auto asShown = shownNow(harness.window());
    const auto repainted = captureWindow(harness.window());
    ASSERT_EQ(asShown->get_width(), repainted->get_width());
    ASSERT_EQ(asShown->get_width(), width * scale);
    const Difference d = differenceOf(asShown, repainted);
    // A text cursor may blink between the two readings: a few pixels, not a region.
    EXPECT_LE(d.pixels, 200L * scale * scale)
        << "not repainted after the change: " << d.pixels << " pixels in (" << d.left << ", "
        << d.top << ")–(" << d.right << ", " << d.bottom << ")";
  }
}

TEST(Repaint, EveryScreenChangePaintsTheWholeWindowAtSingleScale) {
  expectWhollyPainted(1, 1280, 720);
}

// 790 × 490 logical pixels are 1580 × 980 on the screen of the tests' X server.
TEST(Repaint, EveryScreenChangePaintsTheWholeWindowAtDoubleScale) {
  expectWhollyPainted(2, 790, 490);
}

}  // namespace
}  // namespace vidaroradi::testing::ui
