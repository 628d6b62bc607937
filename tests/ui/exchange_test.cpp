// Student lists in and grades out, on the real window: the import's preview dialog with its
// rows, skip reasons, column choice and swap; the students it adds; the messages for lists
// that cannot be read; the export's dialog, file name, replace question and written file.

#include <gtest/gtest.h>

#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/clipboard.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/radiobutton.h>
#include <gtkmm/treeview.h>

#include <fstream>
#include <iterator>
#include <set>

#include "app/app_services.h"
#include "app/data_services.h"
#include "app/views/toaster.h"
#include "app/router/routes.h"
#include "data/exchange/spreadsheet_reader.h"
#include "support/temp_dir.h"
#include "ui/class_data.h"
#include "ui/support/app_harness.h"
#include "ui/support/tree.h"
#include "ui/support/wait.h"
#include "ui/support/widgets.h"

namespace vidaroradi::testing::ui {
namespace {

// seed fills in only classId; the tests find everything else by its text on screen.
struct Ids {
  std::int64_t classId = 0;
};

// Class 7b with Anna Zander and Ben Abel; Mathe with one exam in which Anna has a 2-.
Ids seed(const std::filesystem::path& dir) {
  // Creates class 7b with two students. Each student gets a different avatar seed, so later counts
  // of distinct seeds start at two. Anna's only grade is 2- in exam "KA 1" of the "Schriftlich"
  // track of Mathe.
  Ids ids;
  fillClassData(dir, [&](Repositories& r) {
    ids.classId = waitFor(r.classes.create("7b", 2024));
    const auto anna = waitFor(r.students.create(ids.classId, "seed-a", "Anna", "Zander", std::nullopt));
    waitFor(r.students.create(ids.classId, "seed-b", "Ben", "Abel", std::nullopt));
    const auto maths = waitFor(r.subjects.createSubject(ids.classId, "Mathe"));
    const auto written = waitFor(r.subjects.createTrack(maths, "Schriftlich", 2));
    const auto exam = waitFor(r.exams.create(written, day(2024, 10, 1), "KA 1"));
    waitFor(r.exams.setGrade(exam, anna, domain::Grade{2, domain::Tendency::minus}));
  });
  return ids;
}

// The class screen lists students last name first, so the test waits for "Zander, Anna" before
// returning.
void open(AppHarness& harness, std::int64_t classId) {
  harness.services().read(app::services::router)->go(app::Routes::schoolClass(classId));
  settle();
  ASSERT_TRUE(waitUntil([] { return isShown("Zander, Anna"); }));
}

// Returns nullptr both when no dialog is open and when more than one is open, so a test that
// expects nullptr after closing also fails on a stray second dialog.
Gtk::Window* dialog(AppHarness& harness) {
  auto dialogs = openDialogs(harness.window());
  return dialogs.size() == 1 ? dialogs[0] : nullptr;
}

// Finds the first visible descendant of type T whose accessible name matches. Hidden widgets with
// the same name are passed over, and T defaults to a plain button.
template <class T = Gtk::Button>
T* named(Gtk::Widget& root, const std::string& name) {
  for (auto* widget : descendantsOf<T>(root)) {
    if (widget->get_visible() && widget->get_accessible()->get_name() == name) return widget;
  }
  return nullptr;
}

// Fails early, with the button's name in the message, if there is no single dialog, no such
// button, or the button is disabled. It clicks only after all three checks and then lets the main
// loop run.
void clickInDialog(AppHarness& harness, const std::string& name) {
  auto* window = dialog(harness);
  ASSERT_NE(window, nullptr) << "no dialog open for " << name;
  auto* button = named(*window, name);
  ASSERT_NE(button, nullptr) << "no button " << name;
  ASSERT_TRUE(button->is_sensitive()) << name;
  button->clicked();
  settle();
}

// The preview's rows as assistive technology reads the table: the texts of its cells, one
// line per row, "|" between the cells.
std::vector<std::string> previewRows(Gtk::Window& window) {
  // If there is not exactly one table, it returns a marker line, so the comparison fails with a
  // readable message. Each cell fetched from the ATK table is a new reference and is released
  // after its name is read. A missing cell or name adds an empty text, which is why an empty row
  // reads "3|||Leere Zeile".
  auto tables = descendantsOf<Gtk::TreeView>(window);
  if (tables.size() != 1) return {"no single table"};
  AtkObject* table = gtk_widget_get_accessible(GTK_WIDGET(tables[0]->gobj()));
  const int columns = atk_table_get_n_columns(ATK_TABLE(table));
  const int rows = atk_table_get_n_rows(ATK_TABLE(table));
  std::vector<std::string> lines;
  for (int r = 0; r < rows; ++r) {
    std::string line;
    for (int c = 0; c < columns; ++c) {
      AtkObject* cell = atk_table_ref_at(ATK_TABLE(table), r, c);
      const char* name = cell ? atk_object_get_name(cell) : nullptr;
      if (c > 0) line += "|";
      line += name ? name : "";
      if (cell) g_object_unref(cell);
    }
    lines.push_back(line);
  }
  return lines;
}

// Duplicate seeds collapse in the set, so its size counts distinct seeds. The set is empty while
// the student list has no value yet.
std::set<std::string> seedsOf(AppHarness& harness, std::int64_t classId) {
  std::set<std::string> seeds;
  const auto& students = harness.services().read(app::services::students(classId));
  if (const auto* list = students.value()) {
    for (const auto& s : *list) seeds.insert(s.avatarSeed);
  }
  return seeds;
}

// The file is read in binary mode, so a byte-order mark and CR LF line ends stay in the text that
// is compared.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(StudentImport, FilePreviewShowsRowsAndReasonsAndImportAddsTheStudents) {
  Ids ids;
  TempDir files;
  AppHarness harness([&](const std::filesystem::path& dir) { ids = seed(dir); });
  open(harness, ids.classId);
  // A list as a German spreadsheet saves it: Windows-1252, ";" and CR LF, no titles.
  const auto list = files.path() / "Klasse 7b.csv";
  std::ofstream(list, std::ios::binary)
      << "Zander;Anna\r\nM\xFCller;J\xFCrgen\r\n;\r\nm\xFCller;J\xDCRGEN\r\nWei\xDF;K\xE4the\r\n";
  // The file chooser answers the next open request with this path, and records the request for the
  // checks that follow.
  harness.fileChooser().openAnswers.push_back(list.string());

  click("Schüler importieren");
  // The preview dialog is told apart from other dialogs by its "Importieren" button.
  ASSERT_TRUE(waitUntil([&] { return dialog(harness) && isShown("Importieren"); }));
  ASSERT_EQ(harness.fileChooser().openRequests.size(), 1u);
  EXPECT_EQ(harness.fileChooser().openRequests[0].groupLabel, "Schülerlisten");
  EXPECT_EQ(harness.fileChooser().openRequests[0].extensions,
            (std::vector<std::string>{"csv", "txt", "xlsx", "ods"}));
  Gtk::Window& preview = *dialog(harness);
  // No titles: the columns are chosen, with a sample of each.
  EXPECT_NE(named<Gtk::ComboBoxText>(preview, "Spalte 1 (Zander)"), nullptr);
  EXPECT_NE(named<Gtk::ComboBoxText>(preview, "Spalte 2 (Anna)"), nullptr);
  // Encoding read as Windows-1252: the umlauts and ß show as such.
  EXPECT_EQ(previewRows(preview),
            (std::vector<std::string>{"1|Anna|Zander|Schon in der Klasse", "2|Jürgen|Müller|",
                                      "3|||Leere Zeile", "4|JÜRGEN|müller|Doppelt in der Liste",
                                      "5|Käthe|Weiß|"}));
  // Row 1 matches Anna, who is already in the class. Row 3 is empty. Row 4 is row 2 in other
  // letter case, so names are compared without regard to case. That leaves two rows to import and
  // three skipped.
  EXPECT_TRUE(isShown("2 Schüler werden importiert, 3 übersprungen."));

  // Swapping turns every row around; Anna's row is then a new name.
  named<Gtk::CheckButton>(preview, "Vor- und Nachname tauschen")->clicked();
  settle();
  EXPECT_EQ(previewRows(preview)[0], "1|Zander|Anna|");
  EXPECT_TRUE(isShown("3 Schüler werden importiert, 2 übersprungen."));
  named<Gtk::CheckButton>(preview, "Vor- und Nachname tauschen")->clicked();
  settle();

  // One combined column: "Zander" alone lacks a first name.
  auto* first = named<Gtk::ComboBoxText>(preview, "Spalte 2 (Anna)");
  // With column 2 set to "none", row 1 has only a last name. Such a row disables the import
  // button.
  first->set_active_id("none");
  settle();
  EXPECT_EQ(previewRows(preview)[0], "1||Zander|Vor- oder Nachname fehlt");
  EXPECT_FALSE(named(preview, "Importieren")->is_sensitive());
  first->set_active_id("1");
  settle();

  // After the import the class has four students: the two seeded ones and the two added.
  clickInDialog(harness, "Importieren");
  ASSERT_TRUE(waitUntil([] { return isShown("Müller, Jürgen") && isShown("Weiß, Käthe"); }));
  EXPECT_TRUE(isShown("4 Schüler"));
  EXPECT_TRUE(isShown("2 Schüler importiert"));
  EXPECT_EQ(dialog(harness), nullptr);
  // Every student has a seed of his own.
  EXPECT_EQ(seedsOf(harness, ids.classId).size(), 4u);
}

TEST(StudentImport, PastedSpreadsheetRowsUseTheirTitles) {
  Ids ids;
  AppHarness harness([&](const std::filesystem::path& dir) { ids = seed(dir); });
  open(harness, ids.classId);
  // The tab-separated text has titles on its first line, so the preview numbers its rows from 2.
  // The "Klasse" column is not shown. "ZANDER" still matches Anna Zander.
  Gtk::Clipboard::get()->set_text("Vorname\tNachname\tKlasse\nÖzlem\tÇelik\t7b\nAnna\tZANDER\t7b\n");
  settle();

  click("Aus Zwischenablage einfügen");
  ASSERT_TRUE(waitUntil([&] { return dialog(harness) && isShown("Importieren"); }));
  Gtk::Window& preview = *dialog(harness);
  // The titles name the columns: nothing to choose.
  EXPECT_TRUE(descendantsOf<Gtk::ComboBoxText>(preview).empty());
  EXPECT_EQ(previewRows(preview),
            (std::vector<std::string>{"2|Özlem|Çelik|", "3|Anna|ZANDER|Schon in der Klasse"}));
  clickInDialog(harness, "Importieren");
  ASSERT_TRUE(waitUntil([] { return isShown("Çelik, Özlem"); }));
  EXPECT_TRUE(isShown("3 Schüler"));

  // Cancelling stores nothing.
  Gtk::Clipboard::get()->set_text("Neu Nina");
  settle();
  click("Aus Zwischenablage einfügen");
  ASSERT_TRUE(waitUntil([&] { return dialog(harness) != nullptr; }));
  clickInDialog(harness, "Abbrechen");
  settleFor(std::chrono::milliseconds(200));
  EXPECT_FALSE(isShown("Nina, Neu"));
  EXPECT_TRUE(isShown("3 Schüler"));
}

TEST(StudentImport, WhileTheListIsReadItSaysSoAndCancellingShowsNoPreview) {
  Ids ids;
  TempDir files;
  AppHarness harness([&](const std::filesystem::path& dir) { ids = seed(dir); });
  open(harness, ids.classId);
  const auto list = files.path() / "liste.csv";
  std::ofstream(list, std::ios::binary) << "Nachname;Vorname\nNeu;Nina\n";
  harness.fileChooser().openAnswers.push_back(list.string());
  // Clicked without letting the main loop run: the reading thread's answer cannot have
  // arrived yet.
  auto* import = named(harness.root(), "Schüler importieren");
  ASSERT_NE(import, nullptr);
  import->clicked();
  Gtk::Window* notice = dialog(harness);
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->get_title(), "Liste wird gelesen\u2026");
  EXPECT_EQ(named(*notice, "Importieren"), nullptr);
  auto* cancel = named(*notice, "Abbrechen");
  ASSERT_NE(cancel, nullptr);
  cancel->clicked();
  // The reading ends within milliseconds; what it brings is dropped.
  settleFor(std::chrono::milliseconds(200));
  EXPECT_EQ(dialog(harness), nullptr);
  EXPECT_FALSE(isShown("Nina, Neu"));

  // Left alone, the notice gives way to the preview.
  harness.fileChooser().openAnswers.push_back(list.string());
  click("Schüler importieren");
  ASSERT_TRUE(waitUntil([&] { return dialog(harness) && isShown("Importieren"); }));
  EXPECT_NE(dialog(harness)->get_title(), "Liste wird gelesen\u2026");
}

TEST(StudentImport, UnreadableListsSayWhyAndStoreNothing) {
  Ids ids;
  TempDir files;
  AppHarness harness([&](const std::filesystem::path& dir) { ids = seed(dir); });
  open(harness, ids.classId);
  const auto sealed = files.path() / "geschützt.xlsx";
  std::ofstream(sealed, std::ios::binary)
      << std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) << std::string(64, '\0')
      << std::string("E\0n\0c\0r\0y\0p\0t\0i\0o\0n\0I\0n\0f\0o\0", 28);
  const auto empty = files.path() / "leer.csv";
  std::ofstream(empty, std::ios::binary) << "\xEF\xBB\xBF\r\n;;\r\n";

  // The three cases are a workbook protected by a password, a file with only separators and line
  // ends, and a path that does not exist. Each case must show its message without opening a
  // dialog.
  const std::vector<std::pair<std::filesystem::path, std::string>> cases{
      {sealed,
       "Die Arbeitsmappe ist mit einem Passwort geschützt. Bitte ohne Passwort speichern und "
       "dann importieren."},
      {empty, "Die Tabelle ist leer."},
      {files.path() / "fehlt.csv", "Die Datei konnte nicht gelesen werden."},
  };
  for (const auto& [file, message] : cases) {
    SCOPED_TRACE(file.string());
    harness.fileChooser().openAnswers.push_back(file.string());
    click("Schüler importieren");
    EXPECT_TRUE(waitUntil([&] { return isShown(message); }));
    EXPECT_EQ(dialog(harness), nullptr);
    // Hides the current message before the next case, so an old message cannot stand in for the
    // new one.
    harness.toaster().hideToast();
  }
  EXPECT_TRUE(isShown("2 Schüler"));
}

TEST(GradeExport, WritesTheChosenFormatUnderTheSuggestedNameAndAsksBeforeReplacing) {
  Ids ids;
  TempDir files;
  AppHarness harness([&](const std::filesystem::path& dir) { ids = seed(dir); });
  open(harness, ids.classId);
  // An existing file with known content shows whether a cancelled replace leaves it alone and an
  // accepted one overwrites it.
  const auto existing = files.path() / "Noten.csv";
  std::ofstream(existing) << "alt";

  // CSV under a name without extension: it gets ".csv" and names a file that exists.
  harness.fileChooser().saveAnswers.push_back((files.path() / "Noten").string());
  click("Exportieren");
  ASSERT_TRUE(waitUntil([&] { return dialog(harness) && isShown("Noten exportieren"); }));
  named<Gtk::RadioButton>(*dialog(harness), "CSV-Datei, nur Übersicht (.csv)")->clicked();
  settle();
  clickInDialog(harness, "Exportieren");
  ASSERT_TRUE(waitUntil([] { return isShown("„Noten.csv“ ersetzen?"); }));
  ASSERT_EQ(harness.fileChooser().saveRequests.size(), 1u);
  // The suggested name is built from the class name.
  EXPECT_EQ(harness.fileChooser().saveRequests[0].suggestedName, "Noten_7b.csv");
  EXPECT_EQ(harness.fileChooser().saveRequests[0].fileType,
            (std::optional<app::FileType>(app::FileType{"CSV-Datei", {"csv"}})));
  // Cancelling the replace question must leave the old file's text untouched.
  clickInDialog(harness, "Abbrechen");
  settleFor(std::chrono::milliseconds(200));
  EXPECT_EQ(readFile(existing), "alt");

  harness.fileChooser().saveAnswers.push_back((files.path() / "Noten").string());
  click("Exportieren");
  ASSERT_TRUE(waitUntil([&] { return dialog(harness) != nullptr; }));
  named<Gtk::RadioButton>(*dialog(harness), "CSV-Datei, nur Übersicht (.csv)")->clicked();
  clickInDialog(harness, "Exportieren");
  ASSERT_TRUE(waitUntil([] { return isShown("„Noten.csv“ ersetzen?"); }));
  clickInDialog(harness, "Ersetzen");
  ASSERT_TRUE(waitUntil([] { return isShown("Noten exportiert"); }));
  // The written CSV starts with a byte-order mark and uses ";" and CR LF. Rows are sorted by last
  // name, so Abel comes before Zander. Ben has no grades, so his cells are empty.
  EXPECT_EQ(readFile(existing),
            "\xEF\xBB\xBFNachname;Vorname;Status;Mathe (Jahresnote);Ø Mathe\r\n"
            "Abel;Ben;;;\r\n"
            "Zander;Anna;;2*;2,3\r\n");

  // The workbook, for the half-year; a name with its extension in capitals stays as it is.
  const auto workbook = files.path() / "Halbjahr.XLSX";
  harness.fileChooser().saveAnswers.push_back(workbook.string());
  click("Exportieren");
  ASSERT_TRUE(waitUntil([&] { return dialog(harness) != nullptr; }));
  auto* term = descendantsOf<Gtk::ComboBoxText>(*dialog(harness)).at(0);
  // Choosing "midterm" changes the Mathe column title to "Halbjahresnote". The workbook holds two
  // sheets, and the second one has Anna's "2-" from the exam.
  term->set_active_id("midterm");
  clickInDialog(harness, "Exportieren");
  ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(workbook); }));
  EXPECT_EQ(harness.fileChooser().saveRequests.back().suggestedName, "Noten_7b.xlsx");
  const auto sheets = data::readWorkbook(readFile(workbook), data::WorkbookFormat::xlsx);
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_EQ(data::cellText(sheets[0].at(0, 3)), "Mathe (Halbjahresnote)");
  EXPECT_EQ(data::cellText(sheets[0].at(2, 3)), "2*");
  EXPECT_EQ(data::cellText(sheets[1].at(3 + 1, 3)), "2-");
}

}  // namespace
}  // namespace vidaroradi::testing::ui
