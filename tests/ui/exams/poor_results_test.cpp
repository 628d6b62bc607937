// The mark of an exam with too many results worse than "ausreichend": the warning line in the
// exam's statistics and the icon in its row on the subject screen, under each setting.

#include <gtest/gtest.h>
#include <gtkmm/image.h>

#include "app/app_services.h"
#include "app/poor_results_setting.h"
#include "app/router/routes.h"
#include "ui/exams/exam_fixture.h"
#include "ui/support/wait.h"
#include "ui/support/widgets.h"

namespace vidaroradi::testing::ui {
namespace {

using domain::PoorResultsRule;

std::string warning(int poor, int graded, int percent) {
  return std::to_string(poor) + " von " + std::to_string(graded) + " Arbeiten (" +
         std::to_string(percent) +
         " %) schlechter als ausreichend – die Arbeit muss der Schulleitung vorgelegt werden.";
}

ExamFixtureOptions withStudents(int students) {
  ExamFixtureOptions options;
  options.students = students;
  return options;
}

void setRule(AppHarness& harness, PoorResultsRule rule) {
  harness.services().notifier(app::services::poorResultsRule).set(rule);
  settle();
}

TEST(PoorResults, WarningLineFollowsTheCountsAndTheSetting) {
  ExamFixture fixture;
  AppHarness harness([&](const auto& dir) { fixture = prepareExamClass(dir, withStudents(6)); });
  auto& view = openExam(harness, fixture);
  auto& rows = view.entryList().rows();

  // 5+ among three graded: exactly a third, no line. The absent and the two ungraded
  // students would make it less; they are not counted either way.
  typeIntoRow(*rows.at(0), "5+");
  typeIntoRow(*rows.at(1), "2");
  typeIntoRow(*rows.at(2), "3-");
  rows.at(3)->absentBox().set_active(true);
  settleWrites();
  EXPECT_EQ(view.statsPanel().poorResultsText(), std::nullopt);
  EXPECT_FALSE(isShown(warning(1, 3, 33)));

  // A 6 makes two of four: more than a third.
  typeIntoRow(*rows.at(4), "6");
  ASSERT_TRUE(waitUntil([&] { return isShown(warning(2, 4, 50)); }));
  EXPECT_EQ(view.statsPanel().poorResultsText(), warning(2, 4, 50));

  // Half is not more than half; off shows nothing; the default rule brings it back.
  setRule(harness, PoorResultsRule::moreThanHalf);
  EXPECT_FALSE(isShown(warning(2, 4, 50)));
  typeIntoRow(*rows.at(5), "5-");
  EXPECT_TRUE(isShown(warning(3, 5, 60)));
  setRule(harness, PoorResultsRule::off);
  EXPECT_FALSE(isShown(warning(3, 5, 60)));
  setRule(harness, PoorResultsRule::moreThanThird);
  EXPECT_TRUE(isShown(warning(3, 5, 60)));
}

TEST(PoorResults, SubjectScreenMarksTheExamRowWithTheSameText) {
  ExamFixture fixture;
  AppHarness harness([&](const auto& dir) { fixture = prepareExamClass(dir, withStudents(3)); });
  auto& view = openExam(harness, fixture);
  typeIntoRow(*view.entryList().rows().at(0), "6");
  typeIntoRow(*view.entryList().rows().at(1), "1");

  harness.services().read(app::services::router)->go(
      app::Routes::subject(fixture.classId, fixture.subjectId));
  ASSERT_TRUE(waitUntil([] { return isShown("KA 1"); }));
  auto* mark = find(warning(1, 2, 50));
  ASSERT_NE(mark, nullptr) << "no mark in the exam row";
  EXPECT_NE(dynamic_cast<Gtk::Image*>(mark), nullptr);
  EXPECT_EQ(mark->get_tooltip_text(), warning(1, 2, 50));
  // The mark sits inside the exam's row, which is named after the exam.
  bool inRow = false;
  for (Gtk::Widget* w = mark; w; w = w->get_parent()) inRow = inRow || w == find("KA 1");
  EXPECT_TRUE(inRow);

  setRule(harness, PoorResultsRule::moreThanHalf);
  EXPECT_FALSE(isShown(warning(1, 2, 50)));
  setRule(harness, PoorResultsRule::moreThanThird);
  EXPECT_TRUE(isShown(warning(1, 2, 50)));
}

}  // namespace
}  // namespace vidaroradi::testing::ui
