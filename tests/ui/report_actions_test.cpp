// "Bericht" on the class, student and exam screens: each opens the report dialog with its own
// report, and saving through the file chooser writes that report as a PDF file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/dialog.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/app_services.h"
#include "app/router/routes.h"
#include "app/views/toaster.h"
#include "features/reports/pdf_reader.h"
#include "support/temp_dir.h"
#include "ui/class_data.h"
#include "ui/support/app_harness.h"
#include "ui/support/tree.h"
#include "ui/support/wait.h"
#include "ui/support/widgets.h"
#include "ui/support/within.h"

namespace vidaroradi::testing::ui {
namespace {

using ::testing::HasSubstr;

// These are the row ids that seed() creates; the tests build their routes from them.
struct Ids {
  std::int64_t classId = 0;
  std::int64_t anna = 0;
  std::int64_t exam = 0;
};

// One class "7b" with Anna Zander, subject "Mathe", track "Schriftlich" and exam "KA 1", in which
// Anna has grade 2. These names come back in the expected file names, headings and slip text
// below.
Ids seed(const std::filesystem::path& dir) {
  Ids ids;
  fillClassData(dir, [&](Repositories& r) {
    ids.classId = waitFor(r.classes.create("7b", 2024));
    ids.anna = waitFor(r.students.create(ids.classId, "s1", "Anna", "Zander", std::nullopt));
    const auto maths = waitFor(r.subjects.createSubject(ids.classId, "Mathe"));
    const auto written = waitFor(r.subjects.createTrack(maths, "Schriftlich", 2));
    ids.exam = waitFor(r.exams.create(written, day(2024, 10, 1), "KA 1"));
    waitFor(r.exams.setGrade(ids.exam, ids.anna, domain::Grade{2}));
  });
  return ids;
}

// Reads at most count bytes. The resize to gcount() makes a shorter file give a shorter string and
// a missing file give an empty one, so the comparison fails instead of matching padding.
std::string firstBytes(const std::filesystem::path& path, std::size_t count) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(count, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(count));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

// The whole file as bytes, in the form readPdf takes.
std::vector<unsigned char> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ReportActions, EachScreenSavesItsOwnReportAsPdf) {
  TempDir files;
  Ids ids;
  AppHarness harness([&](const std::filesystem::path& dir) { ids = seed(dir); });
  struct Case {
    std::string route;
    std::string suggestedName;
    bool asksTerm;
    std::string heading;  // in the saved PDF
  };
  // Of these three reports, only the class overview asks for a term, through one ComboBoxText.
  const Case cases[] = {
      {app::Routes::schoolClass(ids.classId), "Übersicht_7b.pdf", true,
       "Klassenübersicht 7b Jahresnote · 7b"},
      {app::Routes::student(ids.classId, ids.anna), "Zander_Anna_7b.pdf", false,
       "Notenübersicht Anna Zander"},
      {app::Routes::exam(ids.classId, ids.exam), "Mathe_KA_1.pdf", false,
       "Ergebnisliste KA 1 Mathe · Schriftlich · 01.10.2024"},
  };
  // n numbers the chosen paths, so each case writes its own file: bericht1, bericht2, bericht3.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.route);
    harness.services().read(app::services::router)->go(c.route);
    settle();
    ASSERT_TRUE(waitUntil([] { return isShown("Bericht"); }));
    // Chosen without the extension: ".pdf" is appended.
    const auto chosen = files.path() / ("bericht" + std::to_string(++n));
    // The answer is queued before the click so that the save request made by "Als PDF speichern"
    // finds it.
    harness.fileChooser().saveAnswers.push_back(chosen.string());
    click("Bericht");
    auto dialogs = openDialogs(harness.window());
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(descendantsOf<Gtk::ComboBoxText>(*dialogs[0]).size(), c.asksTerm ? 1u : 0u);
    EXPECT_EQ(dialogs[0]->get_title(), "Bericht");
    EXPECT_EQ(buttonsWithin(*dialogs[0], "Abbrechen").size(), 1u);

    click("Als PDF speichern");
    ASSERT_TRUE(waitUntil([&] { return openDialogs(harness.window()).empty(); }));
    // The harness records each save request, which holds the suggested name and the file type
    // filter.
    const auto& request = harness.fileChooser().saveRequests.back();
    EXPECT_EQ(request.suggestedName, c.suggestedName);
    EXPECT_EQ(request.fileType, (app::FileType{"PDF-Dokument", {"pdf"}}));
    // Since ".pdf" is appended to the chosen name, the file looked for is, for example,
    // bericht1.pdf.
    auto written = chosen;
    written += ".pdf";
    ASSERT_TRUE(std::filesystem::exists(written));
    EXPECT_EQ(firstBytes(written, 4), "%PDF");
    // readPdf extracts the text, and the heading must appear in it, which shows that the file
    // holds the report of this screen.
    EXPECT_THAT(readPdf(readFile(written)).flatText(), HasSubstr(c.heading));
    EXPECT_EQ(harness.toaster().text(), "PDF gespeichert");
  }
}

TEST(ReportActions, ResultSlipsAskWhetherAbsentStudentsGetASlip) {
  Ids ids;
  std::int64_t ben = 0;
  // On top of the shared seed, Ben Yilmaz joins the class and is marked absent for the exam.
  AppHarness harness([&](const std::filesystem::path& dir) {
    ids = seed(dir);
    fillClassData(dir, [&](Repositories& r) {
      ben = waitFor(r.students.create(ids.classId, "s2", "Ben", "Yilmaz", std::nullopt));
      waitFor(r.exams.setAbsent(ids.exam, ben, true));
    });
  });
  harness.services().read(app::services::router)->go(app::Routes::exam(ids.classId, ids.exam));
  settle();
  ASSERT_TRUE(waitUntil([] { return isShown("Rückmeldungen"); }));
  // The dialog is opened once with absent students included and once without.
  for (const bool include : {true, false}) {
    SCOPED_TRACE(include ? "with absent" : "without absent");
    click("Rückmeldungen");
    ASSERT_EQ(openDialogs(harness.window()).size(), 1u);
    auto& slips = *openDialogs(harness.window()).front();
    // Its own title and sentence, not the report's.
    EXPECT_EQ(slips.get_title(), "Rückmeldungen");
    EXPECT_TRUE(hasLabel(slips, "Für jeden Schüler einen Zettel mit seinem Ergebnis drucken oder "
                                "als PDF-Datei speichern."));
    EXPECT_FALSE(hasLabel(slips, "Bericht"));
    auto* box = dynamic_cast<Gtk::CheckButton*>(&get("Abwesende Schüler einbeziehen"));
    ASSERT_NE(box, nullptr);
    // The box is active on each opening, including the second one after it was unticked.
    EXPECT_TRUE(box->get_active());
    if (!include) click("Abwesende Schüler einbeziehen");
    EXPECT_EQ(box->get_active(), include);
    // The job count is taken before printing so the wait can look for exactly one new job.
    const auto jobs = harness.printing().jobs.size();
    click("Drucken");
    ASSERT_TRUE(waitUntil([&] { return harness.printing().jobs.size() == jobs + 1; }));
    const auto& job = harness.printing().jobs.back();
    EXPECT_EQ(job.name, "Rückmeldungen_Mathe_KA_1.pdf");
    const auto text = readPdf(job.pdf).flatText();
    EXPECT_THAT(text, HasSubstr("Anna Zander 7b · Mathe · KA 1 · 01.10.2024 Ergebnis: Note 2"));
    // Ben, who is absent, appears in the slips only when the box was left ticked.
    EXPECT_EQ(text.find("Ben Yilmaz") != std::string::npos, include);
    // Cancelling closes the slips dialog, which the next pass needs in order to find exactly one
    // open dialog.
    clickWithin(slips, "Abbrechen");
    ASSERT_TRUE(waitUntil([&] { return openDialogs(harness.window()).empty(); }));
  }
}

}  // namespace
}  // namespace vidaroradi::testing::ui
