// The report dialog in the real application window, with the fake printer and file chooser.

#include "features/reports/report_dialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/dialog.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/views/toaster.h"
#include "features/reports/pdf_reader.h"
#include "features/reports/report_fixture.h"
#include "support/temp_dir.h"
#include "support/test_main_loop.h"
#include "ui/support/app_harness.h"
#include "ui/support/within.h"

namespace vidaroradi::testing::ui {
namespace {

using features::ReportBuilder;
using ::testing::HasSubstr;

// The whole file as raw bytes, the form readPdf takes.
std::vector<unsigned char> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every test starts from one class with Max Muster, who has a single "2-" in German.
class ReportDialogTest : public ::testing::Test {
 protected:
  AppHarness harness;
  TempDir files;
  ReportClass rows;
  // Whether the class still exists; a pending read when set (to watch the busy state).
  bool classExists = true;
  // When set, the gradebook read does not finish until the test calls setValue, which keeps the
  // dialog busy for as long as the test needs.
  std::optional<TaskSource<data::GradebookRef>> pendingRead;

  ReportDialogTest() {
    const auto max = rows.student("Max", "Muster");
    const auto subject = rows.subject("Deutsch");
    const auto track = rows.track(subject, "Schriftlich");
    rows.grade(rows.exam(track, "KA 1", l10n::localDateTime(2024, 10, 1)), max, "2-");
  }

  // The source returning 2 is what shows as the two decimals of "(2,33)" in the saved report.
  features::ReportSources sources() {
    return {[this]() -> Task<data::GradebookRef> {
              if (pendingRead) return pendingRead->task();
              // A null gradebook stands for a deleted class; the dialog then shows "Fehler: Class
              // not found".
              return readyTask(classExists ? rows.gradebook() : data::GradebookRef());
            },
            [] { return 2; }, &harness.printing(), &harness.fileChooser(),
            [] { return domain::defaultPoorResultsRule; }};
  }

  // With askTerm false the dialog offers no term choice. settle lets the dialog appear before the
  // test looks for its widgets.
  Task<void> open(bool askTerm = true) {
    auto task = features::showReportDialog(
        harness.root(), sources(),
        [](const ReportBuilder& builder, const features::ReportChoices& choices) {
          return builder.classOverview(choices.term);
        },
        "Übersicht_7b", {.term = askTerm});
    settle();
    return task;
  }

  // A dialog left open is closed, so that its flow ends with the test.
  void TearDown() override {
    // Answering each open dialog with a delete event lets its task finish before the fixture is
    // destroyed.
    for (auto* window : openDialogs(harness.window())) {
      if (auto* dialog = dynamic_cast<Gtk::Dialog*>(window))
        dialog->response(GTK_RESPONSE_DELETE_EVENT);
    }
    settle();
  }

  bool buttonsEnabled() {
    return get("Drucken").get_sensitive() && get("Als PDF speichern").get_sensitive();
  }
  void waitForToast() {
    ASSERT_TRUE(runMainLoopUntil([&] { return harness.toaster().showing(); }));
  }
};

TEST_F(ReportDialogTest, SavesThePdfUnderTheChosenNameAndCloses) {
  struct Case {
    std::string answer;
    std::string written;
  };
  // An answer that already ends in ".PDF", in any case, is kept as it is; one without that ending
  // gets ".pdf" appended.
  for (const auto& c : {Case{"Bericht.PDF", "Bericht.PDF"}, Case{"Übersicht", "Übersicht.pdf"}}) {
    // The previous round's toast is hidden so that waitForToast waits for this save's own toast.
    harness.toaster().hideToast();
    const auto path = (files.path() / c.answer).string();
    harness.fileChooser().saveAnswers.push_back(path);
    auto dialog = open();
    EXPECT_TRUE(isShown("Bericht"));
    EXPECT_TRUE(isShown("Den Bericht drucken oder als PDF-Datei speichern."));
    click("Als PDF speichern");
    waitForToast();
    // A successful save closes the dialog, which ends its task.
    ASSERT_TRUE(runMainLoopUntil([&] { return dialog.isDone(); })) << c.answer;

    const auto& request = harness.fileChooser().saveRequests.back();
    EXPECT_EQ(request.suggestedName, "Übersicht_7b.pdf");
    EXPECT_EQ(request.fileType, (app::FileType{"PDF-Dokument", {"pdf"}}));
    EXPECT_EQ(harness.toaster().text(), "PDF gespeichert");
    EXPECT_FALSE(isShown("Als PDF speichern"));
    const auto pdf = readPdf(readFile(files.path() / c.written));
    // Without a change of choice, the report is for the year grade.
    EXPECT_THAT(pdf.flatText(), HasSubstr("Jahresnote · 7b"));
    // The user's two decimals.
    EXPECT_THAT(pdf.flatText(), HasSubstr("Muster, Max 2* (2,33)"));
  }
  // Exactly one file per round and nothing else in the directory.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(files.path()),
                          std::filesystem::directory_iterator()),
            2);
}

TEST_F(ReportDialogTest, PrintsTheChosenTermUnderTheFileNameAndStaysOpen) {
  auto dialog = open();
  auto& choice = dynamic_cast<Gtk::ComboBoxText&>(get("Jahresnote"));
  // Choosing the half year changes the label shown, and the report title follows it.
  choice.set_active_id("midterm");
  settle();
  EXPECT_TRUE(isShown("Halbjahresnote"));

  click("Drucken");
  ASSERT_TRUE(runMainLoopUntil([&] { return !harness.printing().jobs.empty(); }));
  settle();
  // A print job is named like the suggested file.
  EXPECT_EQ(harness.printing().jobs[0].name, "Übersicht_7b.pdf");
  EXPECT_THAT(readPdf(harness.printing().jobs[0].pdf).flatText(), HasSubstr("Halbjahresnote · 7b"));
  // Unlike saving, printing leaves the dialog open, with the buttons usable again and no toast.
  EXPECT_FALSE(dialog.isDone());
  EXPECT_TRUE(buttonsEnabled());
  EXPECT_FALSE(harness.toaster().showing());
}

TEST_F(ReportDialogTest, ButtonsWaitWhileTheReportRenders) {
  auto dialog = open(false);
  EXPECT_FALSE(isShown("Jahresnote"));
  // The read is held only from the click on, so opening the dialog is not affected.
  pendingRead.emplace();
  click("Drucken");
  // While the read waits, both buttons are disabled, not just the one that was clicked.
  EXPECT_FALSE(buttonsEnabled());
  pendingRead->setValue(rows.gradebook());
  ASSERT_TRUE(runMainLoopUntil([&] { return !harness.printing().jobs.empty(); }));
  settle();
  EXPECT_TRUE(buttonsEnabled());
}

TEST_F(ReportDialogTest, ASaveFinishingAfterTheDialogClosedIsNotAnnounced) {
  auto dialog = open(false);
  pendingRead.emplace();
  const auto path = files.path() / "spaet.pdf";
  harness.fileChooser().saveAnswers.push_back(path.string());
  click("Als PDF speichern");
  // The dialog is closed while the save is still waiting for its data.
  auto& shown = dynamic_cast<Gtk::Dialog&>(theDialog(harness.window()));
  shown.response(GTK_RESPONSE_DELETE_EVENT);
  settle();
  ASSERT_TRUE(dialog.isDone());
  pendingRead->setValue(rows.gradebook());
  ASSERT_TRUE(runMainLoopUntil([&] { return std::filesystem::exists(path); }));
  // The extra wait gives a late toast time to show up before the test checks that there is none.
  runMainLoopFor(std::chrono::milliseconds(200));
  EXPECT_FALSE(harness.toaster().showing());
}

TEST_F(ReportDialogTest, VanishedClassOrCancelledSaveKeepsTheDialogOpen) {
  auto dialog = open();
  // Cancelling the save dialog: nothing happens.
  click("Als PDF speichern");
  settle();
  // No answer is queued, so the fake file chooser cancels; the one request shows that it was
  // asked.
  EXPECT_EQ(harness.fileChooser().saveRequests.size(), 1u);
  EXPECT_FALSE(harness.toaster().showing());
  EXPECT_TRUE(buttonsEnabled());

  // From here on the class reads as deleted: saving fails with an error toast, writes no file and
  // leaves the dialog open.
  classExists = false;
  harness.fileChooser().saveAnswers.push_back((files.path() / "x.pdf").string());
  click("Als PDF speichern");
  waitForToast();
  EXPECT_EQ(harness.toaster().text(), "Fehler: Class not found");
  EXPECT_TRUE(harness.toaster().isError());
  EXPECT_FALSE(std::filesystem::exists(files.path() / "x.pdf"));
  settle();
  EXPECT_FALSE(dialog.isDone());
  EXPECT_TRUE(buttonsEnabled());

  harness.toaster().hideToast();
  // Printing fails the same way and sends no job.
  click("Drucken");
  waitForToast();
  EXPECT_EQ(harness.toaster().text(), "Fehler: Class not found");
  EXPECT_TRUE(harness.printing().jobs.empty());
}

// The check for ".pdf" ignores case and needs the dot: "pdf" alone and ".pdf.txt" both get ".pdf"
// appended.
TEST(ReportSavePath, AppendsPdfUnlessItEndsInIt) {
  EXPECT_EQ(features::withPdfExtension("/a/Bericht"), "/a/Bericht.pdf");
  EXPECT_EQ(features::withPdfExtension("/a/Bericht.PDF"), "/a/Bericht.PDF");
  EXPECT_EQ(features::withPdfExtension("/a/Bericht.Pdf"), "/a/Bericht.Pdf");
  EXPECT_EQ(features::withPdfExtension("/a/Bericht.pdf.txt"), "/a/Bericht.pdf.txt.pdf");
  EXPECT_EQ(features::withPdfExtension("pdf"), "pdf.pdf");
}

}  // namespace
}  // namespace vidaroradi::testing::ui
