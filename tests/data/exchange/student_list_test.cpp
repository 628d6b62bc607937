/*
 * Tests reading student lists from CSV in several encodings and layouts, from XLSX and ODS files,
 * and from pasted text. It also checks the names a preview derives from them and the problem
 * reported for each input that cannot be imported. Each file-based test writes bytes into its own
 * TempDir through StudentListFileTest::file and reads them with readStudentListFile. importedNames
 * reduces a list to the (first, last) pairs that previewStudents does not skip. problemOf runs a
 * read that must throw ImportError and returns its ImportProblem.
 */
#include "data/exchange/student_list.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "data/backup/zip_archive.h"
#include "data/exchange/cell_grid.h"
#include "data/exchange/import_error.h"
#include "data/exchange/spreadsheet_reader.h"
#include "data/exchange/list_files.h"
#include "reliability/checks/hostile_lists.h"
#include "data/exchange/student_preview.h"
#include "support/temp_dir.h"

namespace vidaroradi::data::testing {
namespace {

using Names = std::vector<std::pair<std::string, std::string>>;  // first, last

// The names an import would store, in order.
Names importedNames(const StudentList& list, bool swap = false,
                    const std::vector<ExistingName>& existing = {}) {
  Names names;
  // Uses the column mapping detected for the list itself. existing holds names already in the
  // class; rows that match one are skipped as alreadyInClass.
  for (const auto& row : previewStudents(list, list.columns, swap, existing)) {
    if (!row.skip) names.emplace_back(row.firstName, row.lastName);
  }
  return names;
}

ImportProblem problemOf(const std::function<void()>& read) {
  try {
    read();
  } catch (const ImportError& error) {
    return error.problem();
  }
  // A read that returns normally fails the test here. The returned unreadable only gives the
  // caller a value to compare.
  ADD_FAILURE() << "no ImportError";
  return ImportProblem::unreadable;
}

class StudentListFileTest : public ::testing::Test {
 protected:
  // A second call with the same name overwrites the file, so the cases in a loop can all use
  // list.csv.
  std::filesystem::path file(const std::string& name, const std::string& bytes) {
    const auto path = dir.path() / name;
    writeBytes(path, bytes);
    return path;
  }
  vidaroradi::testing::TempDir dir;
};

struct CsvCase {
  const char* what;
  std::string bytes;
  Names expected;
};

TEST_F(StudentListFileTest, ReadsCsvInBothEncodingsWithAnySeparator) {
  // Across the cases the reader must find column titles in any case or order and ignore other
  // columns. It must also split a combined name at its comma into last and first, treat the first
  // of two untitled columns as the last name, and skip a title line above the real titles. In the
  // fourth case the literal is split after \xDF, because in "\xDFe" the e would be read as a
  // further hex digit.
  const std::vector<CsvCase> cases{
      {"UTF-8 with BOM, semicolons, CR LF",
       "\xEF\xBB\xBFNachname;Vorname\r\nMüller;Jürgen\r\nWeiß;Käthe\r\n",
       {{"Jürgen", "Müller"}, {"Käthe", "Weiß"}}},
      {"UTF-8 without BOM, commas, titles in another order and case",
       "VORNAME,nachname,Klasse\nÖzlem,Çelik,7b\nJörg,Strauß,7b\n",
       {{"Özlem", "Çelik"}, {"Jörg", "Strauß"}}},
      {"Windows-1252, semicolons, quoted fields with separators and quotes",
       "Nachname;Vorname\r\n\"M\xFCller; geb. Gro\xDF\";\xC4nne\r\n\"O\"\"Brien\";J\xF6rg\r\n",
       {{"Änne", "Müller; geb. Groß"}, {"Jörg", "O\"Brien"}}},
      {"Windows-1252, commas, a quoted combined name",
       "Sch\xFCler,Nr\n\"Wei\xDF, K\xE4the\",1\n\"\xD6zdemir, Ay\xDF" "e\",2\n",
       {{"Käthe", "Weiß"}, {"Ayße", "Özdemir"}}},
      {"tabs, no titles, old Mac line ends",
       "Müller\tAnna\rSchmidt\tBen\r",
       {{"Anna", "Müller"}, {"Ben", "Schmidt"}}},
      {"one combined name per line, no titles",
       "Anna Maria Müller\nSchmidt, Ben\n",
       {{"Anna Maria", "Müller"}, {"Ben", "Schmidt"}}},
      {"a title line above the column titles",
       "Klassenliste 7b;\nName;Vorname\nMüller;Anna\n",
       {{"Anna", "Müller"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(importedNames(readStudentListFile(file("list.csv", c.bytes))), c.expected);
  }
}

// Converts with glib to the named encoding. written holds the byte count, which the std::string
// constructor needs because UTF-16 text contains zero bytes. UTF-16LE and UTF-16BE produce no byte
// order mark, so the cases prepend one where they want it.
std::string utf16(const std::string& utf8, const char* encoding) {
  gsize written = 0;
  gchar* converted = g_convert(utf8.data(), static_cast<gssize>(utf8.size()), encoding, "UTF-8",
                               nullptr, &written, nullptr);
  std::string bytes(converted, written);
  g_free(converted);
  return bytes;
}

TEST_F(StudentListFileTest, ReadsUtf16ListsAndQuotesInsideUnquotedFields) {
  const std::string text = "Nachname;Vorname\r\nMüller;Jürgen\r\nWeiß;Käthe\r\n";
  const Names expected{{"Jürgen", "Müller"}, {"Käthe", "Weiß"}};
  // The same text in both byte orders, with and without a mark. Without a mark, the byte order
  // must be detected from the bytes themselves.
  const std::vector<CsvCase> cases{
      {"UTF-16 LE with its mark", "\xFF\xFE" + utf16(text, "UTF-16LE"), expected},
      {"UTF-16 BE with its mark", "\xFE\xFF" + utf16(text, "UTF-16BE"), expected},
      {"UTF-16 LE without a mark", utf16(text, "UTF-16LE"), expected},
      {"UTF-16 BE without a mark", utf16(text, "UTF-16BE"), expected},
      // A quote in the middle of a field is part of the name; the whole list stays readable.
      {"a quote inside an unquoted field",
       "Nachname;Vorname\nMeyer;Anna \"Anni\"\nO\"Brien;Jörg\n",
       {{"Anna \"Anni\"", "Meyer"}, {"Jörg", "O\"Brien"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(importedNames(readStudentListFile(file("list.csv", c.bytes))), c.expected);
  }
}

// Files that ask for far more than a list holds are read within bounds (tools/reliability
// measures the memory and time): what lies beyond the rows and columns of a list is left out,
// a sheet with filled rows below them is too long, one that names billions of cells too large.
TEST_F(StudentListFileTest, ListsThatAskForMoreThanTheyHoldAreRefusedWithinBounds) {
  const std::string xlsx = reliability::farColumnXlsxBytes(100'000);
  // The workbook is kept below the size limit, so the refusal comes from what it describes and not
  // from the file size.
  ASSERT_LT(xlsx.size(), kMaxImportBytes);
  EXPECT_EQ(problemOf([&] { readStudentListFile(file("far.xlsx", xlsx)); }),
            ImportProblem::tooManyRows);
  EXPECT_EQ(problemOf([&] {
              readStudentListFile(file("repeated.ods", reliability::repeatedCellOdsBytes(1, 2'000'000'000)));
            }),
            ImportProblem::tooLarge);
  EXPECT_EQ(problemOf([&] {
              readStudentListFile(file("repeated.ods", reliability::repeatedCellOdsBytes(20, 2'000'000'000)));
            }),
            ImportProblem::tooLarge);
  // A million separators are no million cells; a long cell keeps its first kilobyte, enough to
  // tell it is too long for a name.
  std::string wide = "Nachname;Vorname" + std::string(1'000'000, ';') + "\nMüller;Anna\n";
  // The header ends in a million separators, yet the data row still maps to its two names.
  const StudentList list = readStudentListFile(file("wide.csv", wide));
  EXPECT_EQ(importedNames(list), (Names{{"Anna", "Müller"}}));
  EXPECT_LE(list.columnCount, SheetLimits::columns);
  const auto longCell = readStudentListFile(file("long.csv", "Name\n" + std::string(5'000'000, 'x') + "\n"));
  // rows[0] is the header Name and rows[1] the long cell, cut to SheetLimits::cellBytes.
  EXPECT_EQ(longCell.rows[1][0].size(), SheetLimits::cellBytes);
  // The rows an import takes, with trailing empty rows, still read.
  std::string rows = "Nachname;Vorname\n";
  for (int i = 0; i < 1000; ++i) rows += "Name" + std::to_string(i) + ";Vorname\n";
  rows += std::string(5000, '\n');
  // 1000 data rows and 5000 empty lines. The empty lines do not count toward the row limit that
  // refuses the 1001 rows in the test below.
  EXPECT_EQ(importedNames(readStudentListFile(file("full.csv", rows))).size(), 1000u);
}

TEST_F(StudentListFileTest, ReadsXlsxMadeWithLibxlsxwriter) {
  const auto path = dir.path() / "klasse.xlsx";
  // The first sheet is empty, so the reader has to pass over it and take the rows of 7b. The
  // second column of 7b holds combined names, split into last and first at the comma or at the
  // last space.
  writeXlsx(path, {{"Leer", {}},
                   {"7b", {{"Nr", "Schüler"}, {"1", "Weiß, Käthe"}, {"2", "Jürgen Müller"}}}});
  const StudentList list = readStudentListFile(path);
  EXPECT_EQ(list.headerRow, std::optional<std::size_t>(0));
  EXPECT_EQ(list.columns, (ColumnMapping{1, std::nullopt}));
  EXPECT_EQ(importedNames(list), (Names{{"Käthe", "Weiß"}, {"Jürgen", "Müller"}}));
  // Numbers arrive as their text.
  EXPECT_EQ(list.rows[1][0], "1");
}

TEST_F(StudentListFileTest, ReadsOdsPackage) {
  const auto path = file("klasse.ods", odsBytes({{"Nachname", "Vorname"},
                                                 {"Strauß", "Jörg"},
                                                 {"", ""},
                                                 {"Özdemir", "Ayşe"}}));
  const auto preview = previewStudents(readStudentListFile(path), {0, 1}, false, {});
  ASSERT_EQ(preview.size(), 3u);
  EXPECT_EQ(preview[0], (PreviewRow{2, "Jörg", "Strauß", std::nullopt}));
  EXPECT_EQ(preview[1].skip, std::optional(SkipReason::empty));
  EXPECT_EQ(preview[2], (PreviewRow{4, "Ayşe", "Özdemir", std::nullopt}));
}

TEST_F(StudentListFileTest, PastedBlockFromASpreadsheetAndPlainList) {
  // A tab-separated block whose first row holds titles, as copied from a spreadsheet.
  EXPECT_EQ(importedNames(readPastedStudentList("Nachname\tVorname\nMüller\tJürgen\nWeiß\tKäthe")),
            (Names{{"Jürgen", "Müller"}, {"Käthe", "Weiß"}}));
  // A plain list keeps its commas inside the name.
  EXPECT_EQ(importedNames(readPastedStudentList("Müller, Jürgen\r\nKäthe Weiß\r\n")),
            (Names{{"Jürgen", "Müller"}, {"Käthe", "Weiß"}}));
}

TEST(StudentPreviewTest, SkipsRowsWithTheirReason) {
  const std::string longName(101, 'a');
  StudentList list = makeStudentList({{"Nachname", "Vorname"},
                                      {"Müller", "Jürgen"},
                                      {"", ""},
                                      {"Nur", ""},
                                      {"MÜLLER", "jürgen"},
                                      {"Weiß", "Käthe"},
                                      {longName, "Anna"},
                                      {std::string(100, 'b'), "Ben"},
                                      {"Neu", "Nina"}});
  // A repeat of an earlier row that differs only in letter case is a duplicate. A row whose name
  // matches an existing one is alreadyInClass. A last name of 101 characters is tooLong, while 100
  // characters pass. The line numbers run from 2 for the first data row to 9 for the last.
  const auto preview = previewStudents(list, list.columns, false, {{"käthe", "WEISS"}, {"Käthe", "weiß"}});
  std::vector<std::optional<SkipReason>> reasons;
  for (const auto& row : preview) reasons.push_back(row.skip);
  EXPECT_EQ(reasons, (std::vector<std::optional<SkipReason>>{
                         std::nullopt, SkipReason::empty, SkipReason::incomplete,
                         SkipReason::duplicate, SkipReason::alreadyInClass, SkipReason::tooLong,
                         std::nullopt, std::nullopt}));
  EXPECT_EQ(preview.front().line, 2u);
  EXPECT_EQ(preview.back().line, 9u);
}

TEST(StudentPreviewTest, SplitsCombinedNamesAndSwapsOnRequest) {
  // Spaces around both parts are dropped. Without a comma the last word is the last name, so "von"
  // stays in the first name. A single word leaves the first name empty.
  EXPECT_EQ(splitCombinedName(" Müller ,  Anna Lena "), (SplitName{"Anna Lena", "Müller"}));
  EXPECT_EQ(splitCombinedName("Anna Lena von Berg"), (SplitName{"Anna Lena von", "Berg"}));
  EXPECT_EQ(splitCombinedName("Madonna"), (SplitName{"", "Madonna"}));
  const StudentList list = makeStudentList({{"Anna", "Müller"}});
  // Without titles the first column is read as the last name, so the first cell lands there; swap
  // exchanges the two.
  EXPECT_EQ(importedNames(list), (Names{{"Müller", "Anna"}}));
  EXPECT_EQ(importedNames(list, true), (Names{{"Anna", "Müller"}}));
}

TEST_F(StudentListFileTest, RefusesWhatCannotBeImportedWithItsReason) {
  // Bytes of an office file that names an encryption stream, given an .xlsx name. The lengths are
  // passed explicitly because the literals contain zero bytes, which would end a plain C string.
  const std::string encryptedOffice =
      std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(200, '\0') +
      std::string("E\0n\0c\0r\0y\0p\0t\0i\0o\0n\0I\0n\0f\0o\0", 28) + std::string(100, '\0');
  std::string rows = "Nachname;Vorname\n";
  // i runs to 1000 inclusive, giving 1001 data rows, one more than the last check of this test
  // shows to be accepted.
  for (int i = 0; i <= 1000; ++i) rows += "Name" + std::to_string(i) + ";Vorname\n";
  const auto emptyXlsx = dir.path() / "leer.xlsx";
  writeXlsx(emptyXlsx, {{"Tabelle1", {}}});
  // A named pipe with a .csv name, which the reader must refuse as unreadable.
  mkfifo((dir.path() / "pipe.csv").c_str(), 0600);

  EXPECT_EQ(problemOf([&] { readStudentListFile(file("a.xlsx", encryptedOffice)); }),
            ImportProblem::passwordProtected);
  EXPECT_EQ(problemOf([&] { readStudentListFile(file("a.ods", odsBytes({{"A"}}, true))); }),
            ImportProblem::passwordProtected);
  EXPECT_EQ(problemOf([&] { readStudentListFile(emptyXlsx); }), ImportProblem::empty);
  // A byte order mark, separators and an empty line hold no cell, so the list counts as empty.
  EXPECT_EQ(problemOf([&] { readStudentListFile(file("e.csv", "\xEF\xBB\xBF;;\r\n\r\n")); }),
            ImportProblem::empty);
  EXPECT_EQ(problemOf([&] { readStudentListFile(file("big.csv", rows)); }),
            ImportProblem::tooManyRows);
  EXPECT_EQ(problemOf([&] {
              // A file one byte over kMaxImportBytes is refused on its size alone, whatever its
              // bytes are.
              readStudentListFile(file("huge.csv", std::string(kMaxImportBytes + 1, 'a')));
            }),
            ImportProblem::tooLarge);
  EXPECT_EQ(problemOf([&] { readStudentListFile(file("x.xlsx", "PK\x03\x04 broken")); }),
            ImportProblem::unreadable);
  // A zero byte in a CSV file makes it unreadable.
  EXPECT_EQ(problemOf([&] { readStudentListFile(file("bin.csv", std::string("a\0b", 3))); }),
            ImportProblem::unreadable);
  EXPECT_EQ(problemOf([&] { readStudentListFile(dir.path() / "missing.csv"); }),
            ImportProblem::unreadable);
  EXPECT_EQ(problemOf([&] { readStudentListFile(dir.path() / "pipe.csv"); }),
            ImportProblem::unreadable);
  // A workbook cut off in the middle of writing.
  const auto whole = dir.path() / "whole.xlsx";
  writeXlsx(whole, {{"7b", {{"Name"}, {"Anna Müller"}}}});
  std::ifstream in(whole, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The first half of a valid workbook, so the archive stops partway.
  EXPECT_EQ(problemOf([&] { readStudentListFile(file("cut.xlsx", bytes.substr(0, bytes.size() / 2))); }),
            ImportProblem::unreadable);
  // A zip bomb dressed as a workbook: a small file whose sheet unpacks beyond the bound.
  const std::string spaces(kMaxUnpackedWorkbook + 1, ' ');
  const std::string types =
      "<Types><Override ContentType=\"application/vnd.openxmlformats-officedocument."
      "spreadsheetml.sheet.main+xml\"/></Types>";
  const std::string bomb = writeZip({{"[Content_Types].xml", types, true},
                                     {"xl/worksheets/sheet1.xml", spaces, true}},
                                    std::time_t{1'700'000'000});
  ASSERT_LT(bomb.size(), kMaxImportBytes);
  EXPECT_EQ(problemOf([&] { readStudentListFile(file("bomb.xlsx", bomb)); }),
            ImportProblem::unreadable);
  // Exactly the limit of rows is fine.
  rows.erase(rows.rfind("Name1000"));
  // rows counts the header too, hence the + 1.
  EXPECT_EQ(readStudentListFile(file("ok.csv", rows)).rows.size(), kMaxImportRows + 1);
}

}  // namespace
}  // namespace vidaroradi::data::testing
