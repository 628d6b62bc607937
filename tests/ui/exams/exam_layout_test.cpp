// The exam screen's right column as the window shows it: the "Statistik" card heads the
// column in direct grading and follows the grading key directly in points grading.

#include <gtest/gtest.h>

#include <optional>

#include "features/exams/distribution_panel.h"
#include "features/exams/stats_panel.h"
#include "ui/exams/exam_fixture.h"
#include "ui/support/capture.h"
#include "ui/support/widgets.h"

namespace vidaroradi::testing::ui {
namespace {

constexpr Rgb kCardBorder{228, 228, 231};

TEST(ExamLayout, TheStatisticsCardHeadsTheColumnOrFollowsTheGradingKey) {
  for (const std::optional<double> totalPoints : {std::optional<double>(), std::optional(20.0)}) {
    SCOPED_TRACE(totalPoints ? "points grading" : "direct grading");
    ExamFixture fixture;
    AppHarness harness([&](const auto& dir) {
      ExamFixtureOptions options;
      options.totalPoints = totalPoints;
      fixture = prepareExamClass(dir, options);
    });
    auto& view = openExam(harness, fixture);
    auto picture = captureWindow(harness.window());

    auto& stats = view.statsPanel();
    const auto card = boundsInWindow(stats);
    // The column starts where the list beside it starts.
    const auto list = boundsInWindow(view.entryList());
    int expectedTop = list.get_y();
    if (totalPoints) {
      ASSERT_NE(view.distributionPanel(), nullptr);
      const auto key = boundsInWindow(*view.distributionPanel());
      EXPECT_EQ(key.get_y(), list.get_y()) << "the grading key heads the column";
      expectedTop = key.get_y() + key.get_height() + 12;
    } else {
      EXPECT_EQ(view.distributionPanel(), nullptr);
    }
    EXPECT_EQ(card.get_y(), expectedTop);
    // The card's top border is drawn there in the window.
    EXPECT_EQ(pixelAt(picture, card.get_x() + card.get_width() / 2, card.get_y()), kCardBorder);
    EXPECT_TRUE(isShown("Statistik"));
  }
}

}  // namespace
}  // namespace vidaroradi::testing::ui
