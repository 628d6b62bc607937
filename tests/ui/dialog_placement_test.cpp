// Every dialog opens where the eye is: modal, transient for the main window and centred on
// it, as the X server places it.

#include <gtest/gtest.h>
#include <gtkmm/dialog.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "app/app_services.h"
#include "app/views/dialogs.h"
#include "features/classes/class_dialog.h"
#include "features/exams/exam_dialog.h"
#include "features/reports/report_dialog.h"
#include "features/students/student_dialog.h"
#include "features/subjects/track_dialog.h"
#include "ui/class_data.h"
#include "ui/support/app_harness.h"
#include "ui/support/capture.h"
#include "ui/support/within.h"

namespace vidaroradi::testing::ui {
namespace {

// The dialog open now is modal over the main window and centred on it; then it is closed.
void expectCentredThenClose(AppHarness& harness, const std::string& what) {
  // All cases run inside one test, so the trace tags each failure with the dialog's name.
  SCOPED_TRACE(what);
  auto& dialog = theDialog(harness.window());
  EXPECT_TRUE(dialog.get_modal());
  EXPECT_EQ(dialog.get_transient_for(), &harness.window());
  // Centres use integer halving, and the tolerance of 2 absorbs rounding on both sides: a main
  // window 1281 wide at x 0 has its centre at 640, and a dialog 401 wide at x 440 also has its
  // centre at 640.
  const auto main = boundsOnScreen(harness.window());
  const auto shown = boundsOnScreen(dialog);
  const int mainX = main.get_x() + main.get_width() / 2;
  const int mainY = main.get_y() + main.get_height() / 2;
  EXPECT_LE(std::abs(shown.get_x() + shown.get_width() / 2 - mainX), 2)
      << "dialog at x " << shown.get_x() << ", width " << shown.get_width();
  EXPECT_LE(std::abs(shown.get_y() + shown.get_height() / 2 - mainY), 2)
      << "dialog at y " << shown.get_y() << ", height " << shown.get_height();
  // theDialog need not return a Gtk::Dialog; the cast must succeed, because the dialog is closed
  // by emitting the cancel response.
  auto* asDialog = dynamic_cast<Gtk::Dialog*>(&dialog);
  ASSERT_NE(asDialog, nullptr);
  asDialog->response(Gtk::RESPONSE_CANCEL);
  // settle lets the close be processed, so the check finds no dialog left and the next case starts
  // with none open.
  settle();
  EXPECT_TRUE(openDialogs(harness.window()).empty());
}

TEST(DialogPlacement, EveryDialogIsModalAndCentredOnTheMainWindow) {
  AppHarness harness;
  auto& view = harness.root();
  // A fixed "now" keeps the class dialog's dates independent of the clock.
  const auto now = [] { return day(2026, 9, 1); };
  const std::pair<std::string, std::function<void()>> cases[] = {
      {"class", [&] {
         // The returned task stays in a local for the whole check, through the cancel; each case
         // follows the same show, settle, check pattern.
         auto task = features::showClassDialog(view, features::ClassDialog::Mode::create,
                                               std::nullopt, now);
         settle();
         expectCentredThenClose(harness, "class");
       }},
      {"student", [&] {
         auto task = features::showStudentDialog(view, harness.services(), std::nullopt);
         settle();
         expectCentredThenClose(harness, "student");
       }},
      {"exam", [&] {
         auto task = features::showExamDialog(view, "", day(2026, 12, 14), true);
         settle();
         expectCentredThenClose(harness, "exam");
       }},
      {"track", [&] {
         auto task = features::showTrackDialog(view, std::nullopt);
         settle();
         expectCentredThenClose(harness, "track");
       }},
      {"confirmation", [&] {
         auto task = app::confirm(view, "Klasse löschen?", "Wirklich?", "Löschen", true);
         settle();
         expectCentredThenClose(harness, "confirmation");
       }},
      {"prompt", [&] {
         auto task = app::promptText(view, "Sicherungspunkt", "", "Anlegen");
         settle();
         expectCentredThenClose(harness, "prompt");
       }},
      {"report", [&] {
         // The report sources are minimal: a gradebook coroutine yielding null, a count of 1, the
         // harness's printing and file chooser, and a default poor-results rule.
         features::ReportSources sources{[]() -> Task<data::GradebookRef> { co_return nullptr; },
                                         [] { return 1; }, &harness.printing(),
                                         &harness.fileChooser(),
                                         [] { return domain::PoorResultsRule{}; }};
         // The builder returns empty PDF bytes; only the dialog's placement is under test.
         auto task = features::showReportDialog(
             view, sources,
             [](const features::ReportBuilder&,
                const features::ReportChoices&) -> Task<features::PdfBytes> {
               co_return features::PdfBytes{};
             },
             "Bericht");
         settle();
         expectCentredThenClose(harness, "report");
       }},
  };
  // Cases run one after another, and each one closes its own dialog before the next one opens.
  for (const auto& [what, open] : cases) open();
}

}  // namespace
}  // namespace vidaroradi::testing::ui
