// The PDF reports, read back from the bytes the way a viewer reads them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "data/async/main_loop.h"
#include "features/reports/pdf_reader.h"
#include "features/reports/pdf_writer.h"
#include "features/reports/report_file_name.h"
#include "features/reports/report_fixture.h"
#include "support/temp_dir.h"

namespace vidaroradi::testing {
namespace {

using domain::Term;
using features::ReportBuilder;
using ::testing::HasSubstr;
using ::testing::Not;

// Searching again from pos + 1 also counts overlapping matches: "aa" occurs 3 times in "aaaa".
std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1)) {
    ++count;
  }
  return count;
}

bool isLandscape(const PdfPage& page) { return page.width > page.height; }

// Max Muster has grades in the first two subjects; Erika Beispiel has none.
struct OverviewClass {
  ReportClass rows;
  // The subject names allow at most six subjects (at() throws beyond that), and the grades need at
  // least two.
  explicit OverviewClass(int subjects) {
    const auto max = rows.student("Max", "Muster");
    rows.student("Erika", "Beispiel");
    const std::vector<std::string> names{"Deutsch", "Mathe", "Englisch", "Kunst", "Musik", "Sport"};
    std::vector<std::int64_t> ids;
    // Subjects are created in the listed order, which is the order of the report's columns.
    for (int i = 0; i < subjects; ++i) ids.push_back(rows.subject(names.at(i)));
    // German: written work (weight 3) a 2 in the first half, oral (weight 2) a 3 in the
    // second: 2,0 for the half-year, (3·2 + 2·3) / 5 = 2,4 for the year.
    const auto written = rows.track(ids[0], "Schriftlich", 3);
    const auto oral = rows.track(ids[0], "Mündlich", 2);
    rows.grade(rows.exam(written, "KA 1", l10n::localDateTime(2024, 10, 1)), max, "2");
    rows.grade(rows.exam(oral, "Referat", l10n::localDateTime(2025, 3, 1)), max, "3");
    // Maths: a 2- (2,33) with a stored year grade 3.
    const auto maths = rows.track(ids[1], "Tests");
    rows.grade(rows.exam(maths, "Test 1", l10n::localDateTime(2024, 11, 1)), max, "2-");
    rows.termGrade(max, ids[1], Term::finalTerm, 3);
  }
};

TEST(ClassOverviewReport, TurnsLandscapeFromFiveSubjects) {
  // Four subjects fit on an upright page; from five on the page is turned.
  for (const auto& [subjects, landscape] : {std::pair{4, false}, std::pair{5, true}}) {
    const OverviewClass fixture(subjects);
    const auto builder = fixture.rows.builder();
    const auto pdf = readPdf(builder.render(builder.classOverviewDocument(Term::finalTerm)));
    ASSERT_EQ(pdf.pages.size(), 1u) << subjects << " subjects";
    EXPECT_EQ(isLandscape(pdf.pages[0]), landscape) << subjects << " subjects";
    const double longSide = std::max(pdf.pages[0].width, pdf.pages[0].height);
    const double shortSide = std::min(pdf.pages[0].width, pdf.pages[0].height);
    // A4 in points, checked in either orientation.
    EXPECT_NEAR(longSide, 841.89, 0.5);
    EXPECT_NEAR(shortSide, 595.28, 0.5);
  }
}

TEST(ClassOverviewReport, CellsShowTermGradeWithAverage) {
  const OverviewClass fixture(5);
  const auto builder = fixture.rows.builder();

  const auto year = readPdf(builder.render(builder.classOverviewDocument(Term::finalTerm)));
  const auto text = year.flatText();
  EXPECT_THAT(text, HasSubstr("Klassenübersicht 7b"));
  EXPECT_THAT(text, HasSubstr("Jahresnote · 7b · Schuljahr 24/25 · Erstellt am 05.03.2025"));
  EXPECT_THAT(text, HasSubstr("Schüler Deutsch Mathe Englisch Kunst Musik"));
  // Suggested 2 from 2,4; stored 3 beside its average 2,3; nothing at all.
  EXPECT_THAT(text, HasSubstr("Muster, Max 2* (2,4) 3 (2,3) – (–) – (–) – (–)"));
  EXPECT_THAT(text, HasSubstr("Beispiel, Erika – (–) – (–) – (–) – (–) – (–)"));
  // Rows are ordered by last name, so Beispiel comes before Muster although she was added later.
  EXPECT_LT(text.find("Beispiel, Erika"), text.find("Muster, Max"));
  EXPECT_THAT(text, HasSubstr("* Vorschlag aus dem Durchschnitt, nicht festgelegt."));

  // The half-year counts only the first half's exams and has no stored grade in maths.
  const auto half = readPdf(builder.render(builder.classOverviewDocument(Term::midterm)));
  EXPECT_THAT(half.flatText(), HasSubstr("Halbjahresnote · 7b"));
  // German has only the written 2 in the first half, giving 2,0; maths has no stored half-year
  // grade, so a 2 is suggested from 2,33.
  EXPECT_THAT(half.flatText(), HasSubstr("Muster, Max 2* (2,0) 2* (2,3)"));

  // Two decimals when the user chose them.
  const auto twoDecimals = fixture.rows.builder(2);
  EXPECT_THAT(
      readPdf(twoDecimals.render(twoDecimals.classOverviewDocument(Term::finalTerm))).flatText(),
      HasSubstr("Muster, Max 2* (2,40) 3 (2,33)"));
}

// Sixty students with two subjects do not fit on one page.
TEST(ClassOverviewReport, LongClassRepeatsHeaderRowOnEveryPage) {
  ReportClass rows;
  rows.subject("Deutsch");
  rows.subject("Mathe");
  std::vector<std::string> names;
  for (int i = 0; i < 60; ++i) {
    // Zero-padding makes alphabetical order match creation order, so Nachname59 is the last row.
    const std::string last = "Nachname" + std::string(i < 10 ? "0" : "") + std::to_string(i);
    rows.student("Vorname", last);
    names.push_back(last + ", Vorname");
  }
  const auto builder = rows.builder();
  const auto pdf = readPdf(builder.render(builder.classOverviewDocument(Term::finalTerm)));

  ASSERT_GE(pdf.pages.size(), 2u);
  for (std::size_t i = 1; i < pdf.pages.size(); ++i) {
    // rfind with position 0 tests whether the page's text starts with the header row.
    EXPECT_EQ(flatten(pdf.pages[i].text).rfind("Schüler Deutsch Mathe", 0), 0u)
        << "page " << i + 1 << ": " << pdf.pages[i].text.substr(0, 80);
  }
  // No row is lost or doubled at the break, and the footnote follows the last row.
  const auto text = pdf.flatText();
  // Each name appears exactly once across all pages.
  for (const auto& name : names) EXPECT_EQ(occurrences(text, name), 1u) << name;
  EXPECT_THAT(flatten(pdf.pages.back().text), HasSubstr("Nachname59, Vorname"));
  EXPECT_LT(text.find("Nachname59"), text.find("* Vorschlag aus dem Durchschnitt"));
}

// Anna has results, Ben was absent, Carla has none yet.
struct ExamClass {
  ReportClass rows;
  // Member initialisers run in declaration order, so the ids are anna 10, ben 11, carla 12, maths
  // 13, art 14, tests 15, direct 16, byPoints 17.
  std::int64_t anna = rows.student("Anna", "Adler");
  std::int64_t ben = rows.student("Ben", "Bauer");
  std::int64_t carla = rows.student("Carla", "Clausen");
  std::int64_t maths = rows.subject("Mathe");
  std::int64_t art = rows.subject("Kunst");
  std::int64_t tests = rows.track(maths, "Klassenarbeiten", 2);
  std::int64_t direct = rows.exam(tests, "KA 1", l10n::localDateTime(2024, 11, 12));
  // The bounds are the fractions of the 40 points needed for grades 1 to 5.
  std::int64_t byPoints = rows.exam(tests, "KA 2", l10n::localDateTime(2025, 1, 20), 40.0,
                                    data::Bounds{0.92, 0.81, 0.67, 0.5, 0.3});

  ExamClass() {
    rows.grade(direct, anna, "2+");
    rows.absent(direct, ben);
    rows.grade(byPoints, anna, "1", 37.0);
    rows.absent(byPoints, ben);
    rows.termGrade(anna, maths, Term::midterm, 2);
  }
  std::string examText(std::int64_t exam) const {
    const auto builder = rows.builder();
    return readPdf(builder.render(builder.examResultsDocument(rows.examRow(exam)))).flatText();
  }
  std::string studentText(std::int64_t student) const {
    const auto builder = rows.builder();
    return readPdf(builder.render(builder.studentReportDocument(rows.studentRow(student))))
        .flatText();
  }
};

TEST(ExamResultsReport, DirectExamHasNoPointsAndNoGradingKey) {
  const ExamClass fixture;
  const auto text = fixture.examText(fixture.direct);
  EXPECT_THAT(text, HasSubstr("Ergebnisliste KA 1"));
  EXPECT_THAT(text,
              HasSubstr("Mathe · Klassenarbeiten · 12.11.2024 · 7b · Schuljahr 24/25 · Erstellt "
                        "am 05.03.2025"));
  // Only Anna's 2+ (1,67) counts, which rounds to 1,7; the absent Ben and Carla, who has no entry,
  // are left out.
  EXPECT_THAT(text, HasSubstr("Schüler Note Adler, Anna 2+ Bauer, Ben Abwesend Clausen, Carla "
                              "Durchschnitt: 1,7"));
  // The 2+ is counted under 2.
  EXPECT_THAT(text, HasSubstr("Notenverteilung 1 2 3 4 5 6 0 1 0 0 0 0"));
  EXPECT_THAT(text, Not(HasSubstr("Punkte")));
  EXPECT_THAT(text, Not(HasSubstr("Notenschlüssel")));
}

TEST(ExamResultsReport, PointsExamShowsPointsAndGradingKey) {
  const ExamClass fixture;
  const auto text = fixture.examText(fixture.byPoints);
  EXPECT_THAT(text, HasSubstr("Schüler Punkte Note Adler, Anna 37 / 40 1 Bauer, Ben Abwesend "
                              "Clausen, Carla Durchschnitt: 1,0"));
  // Point thresholds are rounded up to the next half point: 0.92·40 = 36.8 gives 37, 0.81·40 =
  // 32.4 gives 32,5, 0.67·40 = 26.8 gives 27, 0.5·40 = 20, 0.3·40 = 12; Anna's 37 just reaches a
  // 1.
  EXPECT_THAT(text, HasSubstr("Notenschlüssel Note ab % ab Punkte 1 92 % 37 2 81 % 32,5 "
                              "3 67 % 27 4 50 % 20 5 30 % 12"));
}

TEST(ExamResultsReport, LineForTheHeadOfSchoolFollowsTheRule) {
  // A 5+ and a 6 among four graded results (the absent student does not count): half of
  // them, which is more than a third but not more than half.
  ReportClass rows;
  const auto track = rows.track(rows.subject("Mathe"), "Klassenarbeiten");
  const auto exam = rows.exam(track, "KA 3", l10n::localDateTime(2025, 2, 3));
  // Two of the four grades are worse than a 4, which makes 50 %.
  const std::vector<std::string> grades{"5+", "6", "2", "3-"};
  for (std::size_t i = 0; i < grades.size(); ++i) {
    rows.grade(exam, rows.student("S" + std::to_string(i), "N" + std::to_string(i)), grades[i]);
  }
  rows.absent(exam, rows.student("Abwesend", "Z"));
  const std::string line =
      "2 von 4 Arbeiten (50 %) schlechter als ausreichend – die Arbeit muss der Schulleitung "
      "vorgelegt werden.";
  const auto textWith = [&](domain::PoorResultsRule rule) {
    const auto builder = rows.builder(1, rule);
    return readPdf(builder.render(builder.examResultsDocument(rows.examRow(exam)))).flatText();
  };
  const auto third = textWith(domain::PoorResultsRule::moreThanThird);
  // Counts for the 2, the 3-, the 5+ and the 6.
  EXPECT_THAT(third, HasSubstr("Notenverteilung 1 2 3 4 5 6 0 1 1 0 1 1 " + line));
  // 50 % is not more than half, so the stricter rule prints no line, and switching the rule off
  // does not either.
  EXPECT_THAT(textWith(domain::PoorResultsRule::moreThanHalf), Not(HasSubstr("Schulleitung")));
  EXPECT_THAT(textWith(domain::PoorResultsRule::off), Not(HasSubstr("Schulleitung")));
}

TEST(StudentReport, ListsResultsPerSubjectWithBothTerms) {
  const ExamClass fixture;
  const auto anna = fixture.studentText(fixture.anna);
  EXPECT_THAT(anna, HasSubstr("Notenübersicht Anna Adler 7b · Schuljahr 24/25 · Erstellt am "
                              "05.03.2025"));
  // Each track is shown with its weight in parentheses, one row per exam.
  EXPECT_THAT(anna, HasSubstr("Mathe Bereich Prüfung Datum Note "
                              "Klassenarbeiten (2) KA 1 12.11.2024 2+ "
                              "Klassenarbeiten (2) KA 2 20.01.2025 1"));
  // A stored half-year grade, a suggested year grade; the mean of 1,67 and 1.
  EXPECT_THAT(anna, HasSubstr("Halbjahresnote: 2 (Durchschnitt 1,3) "
                              "Jahresnote: 1* (Durchschnitt 1,3)"));
  // A subject without results keeps its heading and an empty table.
  EXPECT_THAT(anna, HasSubstr("Kunst Bereich Prüfung Datum Note Halbjahresnote: – "
                              "(Durchschnitt –) Jahresnote: – (Durchschnitt –)"));
  EXPECT_THAT(anna, HasSubstr("* Vorschlag aus dem Durchschnitt, nicht festgelegt."));

  const auto ben = fixture.studentText(fixture.ben);
  // In the student report an absence is shortened to "abw.", where the results list spells it out.
  EXPECT_THAT(ben, HasSubstr("Klassenarbeiten (2) KA 1 12.11.2024 abw. "
                             "Klassenarbeiten (2) KA 2 20.01.2025 abw."));
  EXPECT_THAT(ben, Not(HasSubstr("Abwesend")));

  // No entries, no rows.
  EXPECT_THAT(fixture.studentText(fixture.carla),
              HasSubstr("Mathe Bereich Prüfung Datum Note Halbjahresnote: –"));
}

TEST(StudentReport, AbsentOnlyForAnAbsenceAndADashForAGradedEntryWithoutGrade) {
  ExamClass fixture;
  // An entry that is graded but empty shows a dash, not an absence.
  fixture.rows.ungraded(fixture.byPoints, fixture.carla);
  const auto carla = fixture.studentText(fixture.carla);
  EXPECT_THAT(carla, HasSubstr("Klassenarbeiten (2) KA 2 20.01.2025 – Halbjahresnote"));
  EXPECT_THAT(carla, Not(HasSubstr("abw.")));
}

// Every font is embedded, and together they are exactly the two bundled faces, named without their
// subset prefix.
TEST(Reports, EmbedOnlyTheBundledNotoSans) {
  const ExamClass fixture;
  const auto builder = fixture.rows.builder();
  for (const auto& document :
       {builder.classOverviewDocument(Term::finalTerm),
        builder.examResultsDocument(fixture.rows.examRow(fixture.byPoints)),
        builder.studentReportDocument(fixture.rows.studentRow(fixture.anna))}) {
    const auto pdf = readPdf(builder.render(document));
    std::set<std::string> names;
    for (const auto& font : pdf.fonts) {
      EXPECT_TRUE(font.embedded) << font.name;
      names.insert(font.name);
    }
    // All three kinds of report are checked.
    EXPECT_EQ(names, (std::set<std::string>{"NotoSans-Regular", "NotoSans-Bold"}))
        << document.title;
  }
}

TEST(Reports, RenderOnABackgroundThread) {
  const OverviewClass fixture(2);
  auto task = fixture.rows.builder().classOverview(Term::finalTerm);
  // The result arrives through the main loop, never within the call.
  EXPECT_FALSE(task.isDone());
  const auto pdf = readPdf(waitFor(std::move(task)));
  EXPECT_THAT(pdf.flatText(), HasSubstr("Muster, Max 2* (2,4)"));
}

TEST(Reports, FontsThatCannotBeLoadedFail) {
  TempDir dir;
  // A directory with no font files fails at once.
  EXPECT_THROW(features::ReportFonts::inDirectory(dir.path()), std::runtime_error);

  std::filesystem::create_directories(dir.path() / "fonts");
  for (const char* name : {"NotoSans-Regular.ttf", "NotoSans-Bold.ttf"}) {
    std::ofstream(dir.path() / "fonts" / name) << "not a font";
  }
  // Files that exist but are not fonts pass here and only fail once a PDF is written.
  const auto fonts = features::ReportFonts::inDirectory(dir.path());
  features::ReportDocument document;
  document.add(features::Paragraph{"Text"});
  // Writing even one paragraph needs the fonts loaded, so the bad files are found here.
  EXPECT_THROW(features::writePdf(document, fonts), std::runtime_error);
}

TEST(ReportFileName, JoinsPartsAndReplacesUnsafeCharacters) {
  struct Case {
    std::vector<std::string> parts;
    std::string expected;
  };
  const std::vector<Case> cases{
      {{"Müller", "Anna", "7/8 a"}, "Müller_Anna_7-8_a"},
      {{"Übersicht", "7b"}, "Übersicht_7b"},
      {{"Mathe", "KA 1: \"Brüche\" <neu>?"}, "Mathe_KA_1-_-Brüche-_-neu--"},
      {{"a\\b|c*d", "x  \t y"}, "a-b-c-d_x_y"},
      {{"Anna\u00a0Lena", "5c"}, "Anna_Lena_5c"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(features::reportFileName(c.parts), c.expected) << c.parts.back();
  }
}

}  // namespace
}  // namespace vidaroradi::testing
