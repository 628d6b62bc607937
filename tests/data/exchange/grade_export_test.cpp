// The grade export read back: the XLSX file through liborcus, cell by cell against the
// gradebook, and the CSV of the overview as bytes.

#include "data/exchange/grade_export.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <fstream>
#include <iterator>
#include <variant>

#include "data/backup/zip_archive.h"
#include "data/exchange/csv_export.h"
#include "data/exchange/list_files.h"
#include "data/exchange/spreadsheet_reader.h"
#include "data/exchange/xlsx_export.h"
#include "l10n/app_localizations.h"
#include "l10n/formatting.h"
#include "support/temp_dir.h"

namespace vidaroradi::data::testing {
namespace {

using domain::GradeState;
using domain::Term;

// Builds a DateTime from whole seconds since the epoch; every date in the sample goes through it.
domain::DateTime at(std::int64_t seconds) { return domain::DateTime::fromSeconds(seconds); }

constexpr std::int64_t kSecondHalf = 1'738'364'400;  // 1 February 2025
constexpr std::int64_t kAutumn = 1'730'000'000;      // 27 October 2024
constexpr std::int64_t kSpring = 1'740'000'000;      // 19 February 2025

// Three students (one deactivated between the terms), two subjects; grades with tendencies,
// points, an absence, a result of the leaver entered later, stored and overridden term grades
// in both terms.
ClassSnapshot sampleClass() {
  ClassSnapshot s;
  // The second half starts between kAutumn and kSpring, so KA 1 and Referat fall in the first
  // half, and KA 2 and Aufsatz in the second.
  s.schoolClass = {.id = 1, .name = "7b", .startYear = 2024, .secondHalfStart = at(kSecondHalf)};
  // Ben is deactivated 1000 seconds after KA 1. Cara's last name begins with "=" so that the CSV
  // must keep it from reading as a formula.
  s.students = {
      {.id = 1, .classId = 1, .firstName = "Anna", .lastName = "Zander"},
      {.id = 2, .classId = 1, .firstName = "Ben", .lastName = "Özdemir", .active = false,
       .deactivatedAt = at(kAutumn + 1000)},
      {.id = 3, .classId = 1, .firstName = "Cara", .lastName = "=Müller"},
  };
  s.subjects = {{.id = 10, .classId = 1, .name = "Mathe", .position = 0},
                {.id = 20, .classId = 1, .name = "Deutsch", .position = 1}};
  // Mathe's written track weighs twice its oral track, and the subject average follows that
  // weighting.
  s.tracks = {{.id = 11, .subjectId = 10, .name = "Schriftlich", .weight = 2, .position = 0},
              {.id = 12, .subjectId = 10, .name = "Mündlich", .weight = 1, .position = 1},
              {.id = 21, .subjectId = 20, .name = "Aufsätze", .weight = 1, .position = 0}};
  s.exams = {
      {.id = 100, .trackId = 11, .name = "KA 1", .date = at(kAutumn),
       .mode = domain::GradingMode::points, .totalPoints = 40.0,
       .bounds = Bounds{0.92, 0.81, 0.67, 0.5, 0.3}, .createdAt = at(kAutumn)},
      {.id = 101, .trackId = 11, .name = "KA 2", .date = at(kSpring), .createdAt = at(kSpring)},
      {.id = 110, .trackId = 12, .name = "Referat", .date = at(kAutumn + 86400),
       .createdAt = at(kAutumn + 86400)},
      {.id = 200, .trackId = 21, .name = "Aufsatz", .date = at(kSpring), .createdAt = at(kSpring)},
  };
  // Builds a graded entry; tendency and points default to none.
  const auto graded = [](std::int64_t exam, std::int64_t student, int grade, int tendency = 0,
                         std::optional<double> points = std::nullopt) {
    return GradeEntry{.examId = exam, .studentId = student, .state = GradeState::graded,
                      .grade = grade, .tendency = tendency, .points = points};
  };
  s.gradeEntries = {
      graded(100, 1, 2, 1, 33.5),  graded(100, 3, 1, -1, 39.0),
      {.examId = 100, .studentId = 2, .state = GradeState::absent},
      graded(101, 1, 3),           graded(101, 3, 2, 1),
      graded(110, 1, 1),           graded(110, 2, 4, -1), graded(110, 3, 2),
      graded(200, 1, 2, -1),       graded(200, 2, 5),     // entered after he left
  };
  // Anna's Mathe grades are stored for both terms, while Cara has only a stored Deutsch grade for
  // the final term.
  s.termGrades = {{.studentId = 1, .subjectId = 10, .term = Term::midterm, .grade = 1},
                  {.studentId = 1, .subjectId = 10, .term = Term::finalTerm, .grade = 2},
                  {.studentId = 3, .subjectId = 20, .term = Term::finalTerm, .grade = 3}};
  return s;
}

const l10n::AppLocalizations& texts() { return l10n::lookupAppLocalizations("de"); }

// What a cell must hold for a term grade: a stored one as a number, a suggestion as "n*".
CellValue termGradeCell(const TermGradeSummary& summary) {
  // A stored term grade wins and is written as a number; otherwise the suggestion is written as
  // text with an asterisk, e.g. 4 gives "4*", and with neither the cell stays empty.
  if (summary.stored) return static_cast<double>(summary.stored->grade);
  if (summary.effective) return std::to_string(*summary.effective) + "*";
  return {};
}

CellValue averageCell(const std::optional<double>& average) {
  if (average) return *average;
  return {};
}

// Applies the export's rules to one grade cell. The cell is empty when the student does not take
// part or has no entry. An absence gives "abw.", a whole grade gives a number, and a grade with a
// tendency gives its text, such as "2-".
CellValue gradeCell(const Gradebook& book, const Exam& exam, const Student& student) {
  const auto entry = book.entry(exam, student);
  if (!book.participates(student, exam) || !entry) return {};
  if (entry->state == GradeState::absent) return std::string("abw.");
  const auto grade = Gradebook::gradeOf(entry);
  // An entry from which the gradebook derives no grade leaves the cell empty.
  if (!grade) return {};
  if (grade->tendency == domain::Tendency::none) return static_cast<double>(grade->value);
  return grade->toString();
}

// Equal values; numbers within the precision a workbook stores.
::testing::AssertionResult sameCell(const CellValue& actual, const CellValue& expected) {
  const auto* a = std::get_if<double>(&actual);
  const auto* e = std::get_if<double>(&expected);
  if (a && e && std::abs(*a - *e) < 1e-12) return ::testing::AssertionSuccess();
  if (actual == expected) return ::testing::AssertionSuccess();
  // The message shows both cells as text, so a failing comparison names what differs.
  return ::testing::AssertionFailure() << "cell holds \"" << cellText(actual) << "\", expected \""
                                       << cellText(expected) << "\"";
}

class GradeExportTest : public ::testing::Test {
 protected:
  // The bytes go through a file and are read back, so the check sees the workbook as it lies on
  // disk.
  std::vector<SheetCells> exportedWorkbook(Term term) {
    const auto bytes = xlsxBytes(buildGradeExport(book, term, texts()), 1, dataDir.path());
    const auto path = dir.path() / "Noten_7b.xlsx";
    writeBytes(path, bytes);
    std::ifstream in(path, std::ios::binary);
    const std::string read((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return readWorkbook(read, WorkbookFormat::xlsx);
  }

  // Each test gets a fresh gradebook from the sample and two fresh temporary directories.
  Gradebook book{sampleClass()};
  vidaroradi::testing::TempDir dir;
  vidaroradi::testing::TempDir dataDir;
};

TEST_F(GradeExportTest, EveryCellOfTheWorkbookHoldsTheGradebooksValue) {
  for (const Term term : {Term::midterm, Term::finalTerm}) {
    SCOPED_TRACE(term == Term::midterm ? "midterm" : "final term");
    const auto sheets = exportedWorkbook(term);
    ASSERT_EQ(sheets.size(), 3u);
    EXPECT_EQ(sheets[0].name, "Übersicht");
    EXPECT_EQ(sheets[1].name, "Mathe");
    EXPECT_EQ(sheets[2].name, "Deutsch");

    const auto& overview = sheets[0];
    // The overview keeps names and status in columns 0 to 2, then two columns per subject: term
    // grade, then average.
    EXPECT_EQ(cellText(overview.at(0, 3)),
              term == Term::midterm ? "Mathe (Halbjahresnote)" : "Mathe (Jahresnote)");
    EXPECT_EQ(cellText(overview.at(0, 4)), "Ø Mathe");
    for (std::size_t i = 0; i < book.students().size(); ++i) {
      const auto& student = book.students()[i];
      // Row 0 holds the headers, so student i, in gradebook order, sits in row i + 1.
      const std::size_t row = i + 1;
      SCOPED_TRACE(student.lastName);
      EXPECT_TRUE(sameCell(overview.at(row, 0), student.lastName));
      EXPECT_TRUE(sameCell(overview.at(row, 1), student.firstName));
      EXPECT_TRUE(sameCell(overview.at(row, 2),
                           student.active ? CellValue{} : CellValue{std::string("Inaktiv")}));
      for (std::size_t s = 0; s < book.subjects().size(); ++s) {
        const auto summary = book.termGradeSummary(student, book.subjects()[s], term);
        EXPECT_TRUE(sameCell(overview.at(row, 3 + 2 * s), termGradeCell(summary)));
        EXPECT_TRUE(sameCell(overview.at(row, 4 + 2 * s), averageCell(summary.average)));
      }
    }
    // The footnote sits one empty row below the last student: with three students, in row 5.
    EXPECT_EQ(cellText(overview.at(book.students().size() + 2, 0)), texts().suggestionFootnote());

    for (std::size_t s = 0; s < book.subjects().size(); ++s) {
      const auto& subject = book.subjects()[s];
      const auto& sheet = sheets[s + 1];
      SCOPED_TRACE(subject.name);
      // Subject sheets have three header rows (name, date, kind) and names in columns 0 to 2, so
      // data starts at row 3, column 3.
      std::size_t column = 3;
      // One function per column, pushed in column order while the headers are checked, gives the
      // value the gradebook computes for a student in that column.
      std::vector<std::function<CellValue(const Student&)>> expected;
      for (const auto& track : book.tracksOf(subject)) {
        for (const auto& exam : book.examsOf(track)) {
          EXPECT_EQ(cellText(sheet.at(0, column)), exam.name);
          EXPECT_EQ(cellText(sheet.at(1, column)), l10n::formatDate(exam.date));
          // A points exam takes two columns, points then grade; the header shows its total of 40.
          if (exam.mode == domain::GradingMode::points) {
            EXPECT_EQ(cellText(sheet.at(2, column)), "Punkte von 40");
            expected.push_back([this, exam](const Student& student) -> CellValue {
              const auto entry = book.entry(exam, student);
              // Points appear only where there is an entry with points and the student takes part
              // in the exam.
              if (entry && entry->points && book.participates(student, exam)) return *entry->points;
              return {};
            });
            ++column;
          }
          EXPECT_EQ(cellText(sheet.at(2, column)), "Note");
          expected.push_back([this, exam](const Student& student) { return gradeCell(book, exam, student); });
          ++column;
        }
      }
      // After the exams comes one average column per track.
      for (const auto& track : book.tracksOf(subject)) {
        EXPECT_EQ(cellText(sheet.at(0, column++)), "Ø " + track.name);
        expected.push_back([this, track](const Student& student) {
          return averageCell(book.trackAverage(student, track));
        });
      }
      // Then for each term come a subject average and a term grade; their headers are not checked,
      // so the column count just moves on by two.
      for (const Term t : {Term::midterm, Term::finalTerm}) {
        column += 2;
        expected.push_back([this, subject, t](const Student& student) {
          return averageCell(book.subjectAverage(student, subject, t));
        });
        expected.push_back([this, subject, t](const Student& student) {
          return termGradeCell(book.termGradeSummary(student, subject, t));
        });
      }
      for (std::size_t i = 0; i < book.students().size(); ++i) {
        const auto& student = book.students()[i];
        EXPECT_TRUE(sameCell(sheet.at(3 + i, 0), student.lastName));
        for (std::size_t c = 0; c < expected.size(); ++c) {
          EXPECT_TRUE(sameCell(sheet.at(3 + i, 3 + c), expected[c](student)))
              << student.lastName << ", column " << 3 + c;
        }
      }
      // Nothing right of the table.
      EXPECT_LE(sheet.rows[0].size(), column);
    }
  }
}

TEST_F(GradeExportTest, SampleValuesShowTendenciesAbsencesOverridesAndTheLeaver) {
  const auto sheets = exportedWorkbook(Term::finalTerm);
  const auto& maths = sheets[1];
  // Rows in German order: =Müller first, Özdemir (inactive, "Ö" as "O"), Zander.
  EXPECT_EQ(cellText(maths.at(3, 0)), "=Müller");
  EXPECT_EQ(cellText(maths.at(4, 0)), "Özdemir");
  EXPECT_EQ(cellText(maths.at(5, 0)), "Zander");
  // Zander is row 5; column 3 holds the KA 1 points and column 4 holds their grade.
  EXPECT_EQ(maths.at(5, 3), CellValue(33.5));               // points
  EXPECT_EQ(maths.at(5, 4), CellValue(std::string("2-")));  // grade with tendency as text
  // Özdemir was absent from KA 1.
  EXPECT_EQ(maths.at(4, 4), CellValue(std::string("abw.")));
  // Column 5 is KA 2, whose grade has no tendency.
  EXPECT_EQ(maths.at(5, 5), CellValue(3.0));                 // whole grade as number
  EXPECT_EQ(maths.at(4, 5), CellValue());                    // left before KA 2
  EXPECT_EQ(cellText(maths.at(4, 2)), "Inaktiv");
  const auto& overview = sheets[0];
  EXPECT_EQ(overview.at(3, 3), CellValue(2.0));                // Zander: stored, overridden
  EXPECT_EQ(overview.at(2, 5), CellValue(std::string("5*")));  // Özdemir: suggestion, Deutsch
}

// The plain workbook never passes through the shared temporary folder: it is made in a
// private directory of the data directory, which is gone afterwards.
TEST_F(GradeExportTest, WorkbookIsMadeInThePrivateDataDirectoryAndLeavesNothing) {
  // TMPDIR points at an empty directory of its own, so any file put in the shared temporary folder
  // would show there.
  vidaroradi::testing::TempDir sharedTemporary;
  const char* before = std::getenv("TMPDIR");
  const std::string saved = before ? before : "";
  ::setenv("TMPDIR", sharedTemporary.path().c_str(), 1);
  {
    const auto bytes = xlsxBytes(buildGradeExport(book, Term::finalTerm, texts()), 1, dataDir.path());
    EXPECT_GT(bytes.size(), 1000u);
  }
  // The environment is restored before any check, so a failing expectation cannot leave TMPDIR
  // changed.
  if (before) ::setenv("TMPDIR", saved.c_str(), 1); else ::unsetenv("TMPDIR");
  EXPECT_TRUE(std::filesystem::is_empty(sharedTemporary.path()));
  EXPECT_TRUE(std::filesystem::is_empty(dataDir.path()));
  // A data directory that cannot take the directory fails the export, and leaves nothing.
  const auto blocked = dataDir.path() / "a-file";
  // A regular file stands where the private directory would have to be made.
  writeBytes(blocked, "x");
  EXPECT_THROW(xlsxBytes(buildGradeExport(book, Term::finalTerm, texts()), 1, blocked),
               std::exception);
  // Only the blocking file remains in the data directory.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dataDir.path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(GradeExportTest, WorkbookFreezesTitlesAndNamesAndFormatsAveragesWithDecimals) {
  const auto bytes = xlsxBytes(buildGradeExport(book, Term::finalTerm, texts()), 2, dataDir.path());
  std::string overviewXml, mathsXml, styles;
  const auto file = dir.path() / "parts.xlsx";
  std::ofstream(file, std::ios::binary) << bytes;
  // The workbook is a zip package; sheet1 is the overview, sheet2 the Mathe sheet, and styles.xml
  // holds the number formats.
  const ZipReader package(file);
  for (const auto& entry : package.entries()) {
    std::string* part = entry.name == "xl/worksheets/sheet1.xml"   ? &overviewXml
                        : entry.name == "xl/worksheets/sheet2.xml" ? &mathsXml
                        : entry.name == "xl/styles.xml"            ? &styles
                                                                   : nullptr;
    if (part) package.unpack(entry, [part](std::string_view chunk) { part->append(chunk); });
  }
  // The overview freezes three name columns and one header row; subject sheets freeze three
  // columns and their three header rows, matching the layout read in the first test.
  EXPECT_NE(overviewXml.find("xSplit=\"3\" ySplit=\"1\""), std::string::npos) << overviewXml;
  EXPECT_NE(mathsXml.find("xSplit=\"3\" ySplit=\"3\""), std::string::npos);
  EXPECT_NE(overviewXml.find("state=\"frozen\""), std::string::npos);
  EXPECT_NE(overviewXml.find("<col "), std::string::npos);
  EXPECT_NE(styles.find("formatCode=\"0.00\""), std::string::npos) << styles;
}

TEST_F(GradeExportTest, CsvOfTheOverviewOpensAsGermanColumns) {
  ClassSnapshot s = sampleClass();
  // Dropping Deutsch leaves a single subject, so the overview has one pair of columns.
  s.subjects.pop_back();
  // A semicolon and quotes in a name force the cell into quotes, with inner quotes doubled.
  s.students[0].lastName = "Zander; \"Z\"";
  // Line breaks inside a cell are quoted, or the row would end there.
  s.students[0].firstName = "An\rn\na";
  const Gradebook small(s);
  const auto tables = buildGradeExport(small, Term::finalTerm, texts());
  // The CSV is built from the overview table, the first sheet.
  const std::string csv = overviewCsv(tables.sheets.front(), 1);
  // Anna: KA 1 2- (2.33), KA 2 3 → written 2.665; Referat 1 → (2×2.665 + 1) / 3 = 2.11.
  EXPECT_EQ(csv,
            "\xEF\xBB\xBF"
            "Nachname;Vorname;Status;Mathe (Jahresnote);Ø Mathe\r\n"
            "'=Müller;Cara;;2*;1,7\r\n"
            "Özdemir;Ben;Inaktiv;4*;3,7\r\n"
            "\"Zander; \"\"Z\"\"\";\"An\rn\na\";;2;2,1\r\n");
}

TEST_F(GradeExportTest, OverviewEndsInTheAttendanceTotalsOnceThereAreLessons) {
  const auto snapshot = sampleClass();
  // Anna misses a double Mathe lesson (excused) and a single Deutsch lesson (unexcused) in autumn,
  // and comes 12 minutes late in spring.
  const std::vector<Lesson> lessons{
      {.id = 1, .subjectId = 10, .date = at(kAutumn), .hours = 2},
      {.id = 2, .subjectId = 20, .date = at(kAutumn + 86400), .hours = 1},
      {.id = 3, .subjectId = 10, .date = at(kSpring), .hours = 1}};
  const std::vector<LessonEntry> entries{
      {.lessonId = 1, .studentId = 1, .attendance = domain::Attendance::missing, .excused = true},
      {.lessonId = 2, .studentId = 1, .attendance = domain::Attendance::missing},
      {.lessonId = 3, .studentId = 1, .attendance = domain::Attendance::late, .minutesLate = 12},
  };
  const LessonRecord record(snapshot.schoolClass, snapshot.students, snapshot.subjects, lessons,
                            entries);
  // Reads only the overview sheet, straight from the bytes, built with or without the lesson
  // record.
  const auto columnsOf = [&](Term term, const LessonRecord* with) {
    const auto bytes = xlsxBytes(buildGradeExport(book, term, texts(), with), 1, dataDir.path());
    return readWorkbook(bytes, WorkbookFormat::xlsx).front();
  };
  const auto without = columnsOf(Term::midterm, nullptr);
  const auto midterm = columnsOf(Term::midterm, &record);
  const auto year = columnsOf(Term::finalTerm, &record);
  // The width without lessons is the base; the attendance totals must add exactly three columns
  // after it.
  const std::size_t first = without.rows.front().size();
  ASSERT_EQ(midterm.rows.front().size(), first + 3);
  EXPECT_EQ(cellText(midterm.at(0, first)), "Fehlstunden");
  EXPECT_EQ(cellText(midterm.at(0, first + 1)), "unentschuldigt");
  EXPECT_EQ(cellText(midterm.at(0, first + 2)), "Min. verspätet");
  // Anna Zander is found by her first name (names in German order: "=Müller", Özdemir, Zander).
  std::size_t anna = 0;
  for (std::size_t r = 1; r < midterm.rows.size(); ++r) {
    if (cellText(midterm.at(r, 1)) == "Anna") anna = r;
  }
  ASSERT_NE(anna, 0u);
  // Both missed lessons lie in the first half: 2 + 1 = 3 hours, of which only the single Deutsch
  // hour is unexcused, and the spring lateness does not count yet.
  EXPECT_TRUE(sameCell(midterm.at(anna, first), 3.0));      // a double and a single lesson
  EXPECT_TRUE(sameCell(midterm.at(anna, first + 1), 1.0));  // the single one unexcused
  EXPECT_TRUE(sameCell(midterm.at(anna, first + 2), 0.0));
  EXPECT_TRUE(sameCell(year.at(anna, first + 2), 12.0));    // the year counts the spring
  // Without lessons nothing changes.
  const LessonRecord empty(snapshot.schoolClass, snapshot.students, snapshot.subjects, {}, {});
  EXPECT_EQ(columnsOf(Term::midterm, &empty).rows.front().size(), first);
}

TEST(SheetNameTest, MakesNamesThatSpreadsheetsAccept) {
  const std::vector<std::string> taken{"Übersicht", "Mathe"};
  // "/" and brackets become "-".
  EXPECT_EQ(sheetName("Bio/Chemie [AG]", taken), "Bio-Chemie -AG-");
  // A name that differs from a taken one only in case gets " (2)".
  EXPECT_EQ(sheetName("übersicht", taken), "übersicht (2)");
  // Surrounding apostrophes are dropped.
  EXPECT_EQ(sheetName("'Kunst'", taken), "Kunst");
  // Names are cut to 31 characters; "Naturwissenschaften und Technik" is exactly 31.
  EXPECT_EQ(sheetName("Naturwissenschaften und Technik Ä", taken),
            "Naturwissenschaften und Technik");
  // Forty x's cut to 31 would clash with the taken name, so they are cut to 27 to leave room for "
  // (2)" within 31.
  EXPECT_EQ(sheetName(std::string(40, 'x'), {std::string(31, 'x')}), std::string(27, 'x') + " (2)");
}

}  // namespace
}  // namespace vidaroradi::data::testing
