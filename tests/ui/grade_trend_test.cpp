// The grade trend on the student screen: one chart per subject with two or more grades, named
// for assistive technology by the grades in date order, and drawn in the shown window.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "app/app_services.h"
#include "app/router/routes.h"
#include "data/checkpoints/class_snapshot.h"
#include "features/students/grade_trend_chart.h"
#include "ui/class_data.h"
#include "ui/support/app_harness.h"
#include "ui/support/tree.h"
#include "ui/support/wait.h"
#include "ui/support/widgets.h"

namespace vidaroradi::testing::ui {
namespace {

// Filled by seed inside the harness's callback and then read to route to Anna's screen; both ids
// stay 0 until seed runs.
struct Ids {
  std::int64_t classId = 0;
  std::int64_t anna = 0;
};

// Mathe: a 2 in September, an absence in October, a 3+ in November (written work) and a 2-
// in March (oral), across the half-year boundary. Deutsch: one grade. Kunst: one grade and an
// absence.
Ids seed(const std::filesystem::path& dir) {
  Ids ids;
  fillClassData(dir, [&](Repositories& r) {
    ids.classId = waitFor(r.classes.create("7b", 2024));
    ids.anna = waitFor(r.students.create(ids.classId, "s1", "Anna", "Adler", std::nullopt));
    const auto maths = waitFor(r.subjects.createSubject(ids.classId, "Mathe"));
    const auto written = waitFor(r.subjects.createTrack(maths, "Schriftlich", 2));
    const auto oral = waitFor(r.subjects.createTrack(maths, "Mündlich", 1));
    // Every call creates an exam on the track. A nullopt value marks Anna absent, so the exam
    // exists but gives no grade.
    const auto grade = [&](std::int64_t track, domain::DateTime date, const char* name,
                           std::optional<domain::Grade> value) {
      const auto exam = waitFor(r.exams.create(track, date, name));
      if (value) waitFor(r.exams.setGrade(exam, ids.anna, *value));
      else waitFor(r.exams.setAbsent(exam, ids.anna, true));
    };
    // The oral grade is created first but dated last. The expected description "2, 3+, 2-"
    // therefore checks that the chart sorts by date, not by creation, and that the absent KA 2 is
    // left out.
    grade(oral, day(2025, 3, 10), "Referat", domain::Grade{2, domain::Tendency::minus});
    grade(written, day(2024, 9, 20), "KA 1", domain::Grade{2});
    grade(written, day(2024, 10, 1), "KA 2", std::nullopt);
    grade(written, day(2024, 11, 5), "KA 3", domain::Grade{3, domain::Tendency::plus});
    // Deutsch and Kunst end up with one grade each, the Kunst absence not counting, so only Mathe
    // may get a chart.
    const auto german = waitFor(r.subjects.createSubject(ids.classId, "Deutsch"));
    grade(waitFor(r.subjects.createTrack(german, "Schriftlich", 1)), day(2024, 10, 2), "Diktat",
          domain::Grade{4});
    const auto art = waitFor(r.subjects.createSubject(ids.classId, "Kunst"));
    const auto artTrack = waitFor(r.subjects.createTrack(art, "Praxis", 1));
    grade(artTrack, day(2024, 10, 3), "Bild", domain::Grade{1});
    grade(artTrack, day(2024, 12, 3), "Plastik", std::nullopt);
  });
  return ids;
}

// The share of the widget's pixels in the shown window that are nearly black: the line.
double darkShare(Gtk::Widget& widget) {
  // The window's pixels are read in toplevel coordinates, so the widget's origin is translated to
  // the toplevel first.
  int x = 0, y = 0;
  auto* toplevel = widget.get_toplevel();
  widget.translate_coordinates(*toplevel, 0, 0, x, y);
  GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(toplevel->gobj()));
  const int width = widget.get_allocated_width();
  const int height = widget.get_allocated_height();
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(window, x, y, width, height);
  // With no pixbuf there is nothing to count, so the share is 0.
  if (!pixbuf) return 0;
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  int dark = 0;
  for (int row = 0; row < height; ++row) {
    for (int col = 0; col < width; ++col) {
      // Rows are stride bytes apart, which can be more than width times channels. For example, a
      // pixel at row 2, column 3 of an RGB image with stride 300 starts at byte 609.
      const guchar* p = pixels + row * stride + col * channels;
      // Dark means each of red, green and blue is below 0x40.
      if (p[0] < 0x40 && p[1] < 0x40 && p[2] < 0x40) ++dark;
    }
  }
  g_object_unref(pixbuf);
  // For example, a 400 by 100 chart with 300 dark pixels gives 0.0075, above the 0.005 the test
  // needs.
  return static_cast<double>(dark) / (width * height);
}

TEST(GradeTrend, OneChartPerSubjectWithTwoGradesNamedByTheGradesInDateOrder) {
  Ids ids;
  AppHarness harness([&](const std::filesystem::path& dir) { ids = seed(dir); });
  harness.services().read(app::services::router)->go(app::Routes::student(ids.classId, ids.anna));
  ASSERT_TRUE(waitUntil([] { return isShown("Anna Adler"); }));
  // A short settle so the chart is mapped and painted before its pixels are read.
  settleFor(std::chrono::milliseconds(200));

  const auto charts = descendantsOf<features::GradeTrendChart>(harness.root());
  ASSERT_EQ(charts.size(), 1u) << "Deutsch and Kunst have one grade each";
  auto& chart = *charts.front();
  // The chart is the widget reached by the accessible name, grades in date order.
  EXPECT_EQ(&get("Notenverlauf: 2, 3+, 2-"), static_cast<Gtk::Widget*>(&chart));
  EXPECT_EQ(chart.get_accessible()->get_description(), "Notenverlauf: 2, 3+, 2-");
  EXPECT_TRUE(chart.get_mapped());
  // It sits in the Mathe card, under the tracks.
  bool inMaths = false;
  // Walks up from the chart and checks each ancestor's labels for "Mathe". The walk stops at the
  // first ancestor with the card style class, so it cannot reach another subject's card.
  for (Gtk::Widget* w = chart.get_parent(); w && !inMaths; w = w->get_parent()) {
    for (const auto& text : labelTexts(*w)) inMaths = inMaths || text == "Mathe";
    if (w->get_style_context()->has_class("card")) break;
  }
  EXPECT_TRUE(inMaths);
  EXPECT_GT(darkShare(chart), 0.005) << "the line is drawn in the shown window";
}

// Runs without the window: gradeTrend, describe and worthShowing work directly on a hand-built
// snapshot.
TEST(GradeTrend, PointsFollowTheExamDatesAcrossTracks) {
  const auto date = [](int y, int m, int d) { return l10n::localDateTime(y, m, d); };
  data::ClassSnapshot snapshot;
  snapshot.schoolClass = {1, "7b", 2024, date(2025, 2, 1), date(2024, 8, 1)};
  snapshot.students.push_back({});
  auto& student = snapshot.students.back();
  student.id = 2;
  student.classId = 1;
  snapshot.subjects.push_back({3, 1, "Mathe", 0});
  snapshot.tracks.push_back({4, 3, "A", 1, 0});
  snapshot.tracks.push_back({5, 3, "B", 1, 1});
  const auto exam = [&](std::int64_t id, std::int64_t track, domain::DateTime when) {
    data::Exam e;
    e.id = id;
    e.trackId = track;
    e.name = "E" + std::to_string(id);
    e.date = when;
    e.createdAt = date(2024, 8, 1);
    snapshot.exams.push_back(e);
  };
  // Exam 11 (track B, September) comes first by date, then 12 (track A, October), then 10 (track
  // A, December).
  exam(10, 4, date(2024, 12, 1));
  exam(11, 5, date(2024, 9, 1));
  exam(12, 4, date(2024, 10, 1));
  // As the expected text shows, grade 5 with 1 reads "5-" and grade 1 with -1 reads "1+". Exam 12
  // is absent, which leaves two points: September's 1+ and then December's 5-.
  snapshot.gradeEntries.push_back({10, 2, domain::GradeState::graded, 5, 1, std::nullopt});
  snapshot.gradeEntries.push_back({11, 2, domain::GradeState::graded, 1, -1, std::nullopt});
  snapshot.gradeEntries.push_back({12, 2, domain::GradeState::absent, std::nullopt, 0, std::nullopt});
  const data::Gradebook gradebook(snapshot);
  const auto trend = features::gradeTrend(gradebook, student, snapshot.subjects.front());
  ASSERT_EQ(trend.size(), 2u);
  EXPECT_EQ(features::GradeTrendChart::describe(trend), "Notenverlauf: 1+, 5-");
  EXPECT_TRUE(features::GradeTrendChart::worthShowing(trend));
  // A single point is not worth a chart, matching the seeded subjects that have only one grade.
  EXPECT_FALSE(features::GradeTrendChart::worthShowing({trend.front()}));
}

}  // namespace
}  // namespace vidaroradi::testing::ui
