// The grading-key panel: minimum points from the key, edits that are refused as a whole key
// and edits that are written, presets.

#include <gtest/gtest.h>

#include <gtkmm/menubutton.h>
#include <gtkmm/menuitem.h>

#include <cmath>

#include "app/data_services.h"
#include "data/async/main_loop.h"
#include "features/settings/preset_dialog.h"
#include "ui/exams/exam_fixture.h"
#include "ui/support/wait.h"
#include "ui/support/widgets.h"

namespace vidaroradi::testing::ui {
namespace {

// Returns an empty optional when no gradebook is loaded for the class. Callers use the result with
// -> straight away, because the fixture's exam exists from the start.
std::optional<data::Exam> storedExam(AppHarness& harness, const ExamFixture& fixture) {
  auto gradebook = currentGradebook(harness, fixture.classId);
  return gradebook ? gradebook->exam(fixture.examId) : std::nullopt;
}

// Focuses the field and lets the main loop run before the text changes, so the edit happens while
// the field has focus, as when typed. Activating the widget is the same as pressing Enter in it.
// settleWrites then waits until any write the commit started has finished, so the next read of the
// stored exam sees it.
void commit(features::CommitField& field, const std::string& text) {
  field.grab_focus();
  settle();
  field.set_text(text);
  gtk_widget_activate(GTK_WIDGET(field.gobj()));
  settleWrites();
}

// SetUp builds a class whose exam has a total of 20 points and the default key, then opens the
// exam screen. The harness sits behind a unique_ptr because it is built in SetUp, where its
// preparing lambda fills fixture_.
class GradingKeyPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    harness_ = std::make_unique<AppHarness>([&](const auto& dir) {
      ExamFixtureOptions options;
      options.totalPoints = 20;
      fixture_ = prepareExamClass(dir, options);
    });
    view_ = &openExam(*harness_, fixture_);
    // A fatal failure in SetUp stops gtest from running the test body, so panel() never
    // dereferences a null panel.
    ASSERT_NE(view_->distributionPanel(), nullptr);
  }
  features::DistributionPanel& panel() { return *view_->distributionPanel(); }

  ExamFixture fixture_;
  std::unique_ptr<AppHarness> harness_;
  features::ExamView* view_ = nullptr;
};

TEST_F(GradingKeyPanel, ShowsMinimumPointsOfTheKey) {
  // Each minimum is the stored bound times the total, rounded up to half points: 0.92 × 20 = 18.4
  // shows as "18,5", and 0.81 × 20 = 16.2 shows as "16,5". The texts use a decimal comma. Grade 6
  // is whatever lies below grade 5's minimum of 6.
  const std::string minimum[] = {"18,5", "16,5", "13,5", "10", "6"};
  const std::string percent[] = {"92", "81", "67", "50", "30"};
  for (int g = 1; g <= 5; ++g) {
    EXPECT_EQ(panel().minPointsField(g).get_text(), minimum[g - 1]) << g;
    EXPECT_EQ(panel().percentField(g).get_text(), percent[g - 1]) << g;
  }
  EXPECT_EQ(panel().totalField().get_text(), "20");
  EXPECT_EQ(panel().gradeSixText(), "Note 6: < 6");
  EXPECT_TRUE(isShown("Note 6: < 6"));
  EXPECT_FALSE(panel().keyErrorShown());
}

TEST_F(GradingKeyPanel, RefusedInputsShowTheKeyErrorAndWriteNothing) {
  // The key as it stands before any edit. Every refused case must leave both this key and the
  // total of 20 in storage.
  const data::Bounds stored{0.92, 0.81, 0.67, 0.5, 0.3};
  struct Case {
    std::string field;
    int grade;
    std::string text;
  };
  // Each case breaks one rule from the error text. "80" for grade 1 falls below grade 2's 81, and
  // "0" for grade 2 falls below grade 3, so neither key falls from grade 1 to 5. "100,5" lies
  // above 100 %, and 21 points lie above the total of 20. A total of "20,25" is not in half
  // points, and "abc" is not a number.
  const Case refused[] = {{"percent", 1, "80"},  {"percent", 2, "0"},   {"percent", 2, "100,5"},
                          {"percent", 3, "abc"}, {"points", 1, "21"},   {"points", 2, "0"},
                          {"total", 0, "0"},     {"total", 0, "20,25"}, {"total", 0, "abc"}};
  for (const auto& c : refused) {
    auto& field = c.field == "total"     ? panel().totalField()
                  : c.field == "percent" ? panel().percentField(c.grade)
                                         : panel().minPointsField(c.grade);
    commit(field, c.text);
    EXPECT_TRUE(panel().keyErrorShown()) << c.field << c.grade << " " << c.text;
    EXPECT_TRUE(isShown(
        "Ungültiger Notenschlüssel: Gesamtpunkte in halben Punkten, Grenzen zwischen 0 und 100 "
        "% und von Note 1 bis 5 fallend."));
    EXPECT_EQ(field.get_text(), c.text) << "the typed text stays";
    EXPECT_EQ(storedExam(*harness_, fixture_)->bounds, stored) << c.text;
    EXPECT_EQ(storedExam(*harness_, fixture_)->totalPoints, 20) << c.text;
    // Sets the text from the field's value before the next case, so each case starts from a field
    // that is not in error.
    field.set_text(field.value());
  }
}

TEST_F(GradingKeyPanel, AcceptedEditsAreWrittenAndEveryFieldFollows) {
  auto& h = *harness_;
  commit(panel().percentField(1), "85");
  // Writes are asynchronous, so the test polls until storage shows 85 % as 0.85.
  ASSERT_TRUE(waitUntil([&] { return storedExam(h, fixture_)->bounds->at(0) == 0.85; }));
  EXPECT_FALSE(panel().keyErrorShown());
  commit(panel().minPointsField(4), "10");  // the stored value: nothing to write
  // 9 of 20 points gives a bound of 9 / 20 = 0.45 for grade 4.
  commit(panel().minPointsField(4), "9");
  ASSERT_TRUE(waitUntil([&] { return storedExam(h, fixture_)->bounds->at(3) == 0.45; }));

  // A new total keeps the percentages; minimum points follow.
  commit(panel().totalField(), "30");
  // The bounds stay fixed while the total changes, so the minimum points are recomputed from them.
  // Grade 1 gives 0.85 × 30 = 25.5, shown as "25,5". Grade 4 gives 0.45 × 30 = 13.5.
  ASSERT_TRUE(waitUntil([&] { return storedExam(h, fixture_)->totalPoints == 30; }));
  settle();
  EXPECT_EQ(panel().percentField(1).get_text(), "85");
  EXPECT_EQ(panel().minPointsField(1).get_text(), "25,5");
  EXPECT_EQ(panel().minPointsField(4).get_text(), "13,5");

  // Lowering the total cuts points above it, once the question is answered.
  auto repository = h.services().read(app::services::examRepository);
  // Stores 28 points through the repository, so the result lies above the new total of 25.
  // "Kürzen" in the question then sets it down to 25.
  waitFor(repository->setPoints(fixture_.examId, fixture_.studentIds[0], 28));
  commit(panel().totalField(), "25");
  click("Kürzen");
  ASSERT_TRUE(waitUntil([&] {
    auto gradebook = currentGradebook(h, fixture_.classId);
    auto entry = gradebook->entry(*gradebook->exam(fixture_.examId),
                                  *gradebook->student(fixture_.studentIds[0]));
    return entry && entry->points == 25;
  }));
}

TEST_F(GradingKeyPanel, LoweringTheTotalBelowResultsAsksFirst) {
  auto& h = *harness_;
  auto repository = h.services().read(app::services::examRepository);
  // With a total of 2, the results 15, 12 and 3 lie above it and 1.5 does not. That is where the
  // "3 Ergebnisse" of the question comes from.
  const double points[] = {15, 12, 3, 1.5};
  for (int i = 0; i < 4; ++i) {
    waitFor(repository->setPoints(fixture_.examId, fixture_.studentIds[i], points[i]));
  }
  settleWrites();
  auto storedPoints = [&] {
    auto gradebook = currentGradebook(h, fixture_.classId);
    std::vector<double> result;
    for (const auto id : fixture_.studentIds) {
      result.push_back(*gradebook->entry(*gradebook->exam(fixture_.examId),
                                         *gradebook->student(id))->points);
    }
    return result;
  };
  const std::string question = "3 Ergebnisse liegen über 2 Punkten und werden auf 2 gesetzt.";

  // "2" typed for "20", then called off: nothing changes, the field shows 20 again, and
  // leaving it asks nothing more.
  commit(panel().totalField(), "2");
  // Exactly one dialog is open, and it holds the question.
  ASSERT_EQ(openDialogs(h.window()).size(), 1u);
  EXPECT_TRUE(isShown(question));
  EXPECT_TRUE(isShown("Abbrechen"));
  click("Abbrechen");
  settleWrites();
  EXPECT_TRUE(openDialogs(h.window()).empty());
  EXPECT_EQ(storedExam(h, fixture_)->totalPoints, 20);
  EXPECT_EQ(storedPoints(), (std::vector<double>{15, 12, 3, 1.5}));
  EXPECT_EQ(panel().totalField().get_text(), "20");
  // Moving the focus into the first row makes the total field lose focus. The test checks that
  // this does not commit "2" again or ask a second time.
  view_->entryList().rows()[0]->cell().grab_focus();
  settleWrites();
  EXPECT_TRUE(openDialogs(h.window()).empty());

  // Meant: the results above are cut.
  commit(panel().totalField(), "2");
  ASSERT_TRUE(isShown(question));
  click("Kürzen");
  ASSERT_TRUE(waitUntil([&] { return storedExam(h, fixture_)->totalPoints == 2; }));
  // Only the three results above the new total are cut to 2; 1.5 stays.
  EXPECT_EQ(storedPoints(), (std::vector<double>{2, 2, 2, 1.5}));

  // Raising it asks nothing.
  commit(panel().totalField(), "30");
  EXPECT_TRUE(openDialogs(h.window()).empty());
  ASSERT_TRUE(waitUntil([&] { return storedExam(h, fixture_)->totalPoints == 30; }));
}

TEST_F(GradingKeyPanel, PresetsApplyAndTheKeyIsSavedAsPreset) {
  auto& h = *harness_;
  auto presets = h.services().read(app::services::presetRepository);
  // The preset is created through the repository, not the UI, so the drop-down only learns of it
  // from the preset list.
  waitFor(presets->create("Streng", {0.95, 0.85, 0.7, 0.55, 0.4}));
  ASSERT_TRUE(waitUntil([] { return isShown("Vorlage anwenden"); }));
  // The drop-down's menu lives in its own window; its items carry the presets' names. The new
  // preset arrives with the next emission of the preset list, so wait for its item.
  Gtk::MenuItem* strict = nullptr;
  // The popup is searched again on each poll, because the item for "Streng" appears only after the
  // list is emitted again. The loop keeps the last matching item.
  ASSERT_TRUE(waitUntil([&] {
    auto& button = dynamic_cast<Gtk::MenuButton&>(get("Vorlage anwenden"));
    if (!button.get_popup()) return false;
    for (auto* child : button.get_popup()->get_children()) {
      auto* item = dynamic_cast<Gtk::MenuItem*>(child);
      if (item && item->get_label() == "Streng") strict = item;
    }
    return strict != nullptr;
  }));
  strict->activate();
  // Applying a preset replaces the bounds only; the check that follows confirms the total stays at
  // 20.
  ASSERT_TRUE(waitUntil([&] {
    return storedExam(h, fixture_)->bounds == data::Bounds{0.95, 0.85, 0.7, 0.55, 0.4};
  }));
  EXPECT_EQ(storedExam(h, fixture_)->totalPoints, 20);

  // The preset dialog starts with the exam's key; what it returns is stored.
  click("Als Vorlage speichern");
  auto dialogs = openDialogs(h.window());
  ASSERT_EQ(dialogs.size(), 1u);
  auto* dialog = dynamic_cast<features::PresetDialog*>(dialogs[0]);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->get_title(), "Neue Vorlage");
  // The dialog shows each bound as a whole percentage: 0.95 shows as "95".
  const std::string shown[] = {"95", "85", "70", "55", "40"};
  for (int g = 1; g <= 5; ++g) EXPECT_EQ(dialog->boundField(g).get_text(), shown[g - 1]) << g;
  // The name carries spaces on both sides; the preset is later looked up as "Meine", so the stored
  // name is trimmed.
  dialog->nameField().set_text(" Meine ");
  // Grade 5's bound becomes 35 %, which the check below expects as 0.35.
  dialog->boundField(5).set_text("35");
  click("Anlegen");
  ASSERT_TRUE(waitUntil([] { return isShown("Vorlage gespeichert"); }));
  EXPECT_TRUE(openDialogs(h.window()).empty());
  // Polls the preset list until "Meine" appears. The bounds are compared within 1e-9, because a
  // percentage divided by 100 need not equal the double literal exactly.
  ASSERT_TRUE(waitUntil([&] {
    const auto& list = h.services().read(app::services::presets);
    if (!list.value()) return false;
    for (const auto& preset : *list.value()) {
      if (preset.name != "Meine") continue;
      const data::Bounds expected{0.95, 0.85, 0.7, 0.55, 0.35};
      if (preset.bounds.size() != expected.size()) return false;
      for (std::size_t i = 0; i < expected.size(); ++i) {
        if (std::abs(preset.bounds[i] - expected[i]) > 1e-9) return false;
      }
      return true;
    }
    return false;
  }));
}

}  // namespace
}  // namespace vidaroradi::testing::ui
