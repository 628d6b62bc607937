/*
 * Writes the grade export tables into an XLSX workbook through the libxlsxwriter functions from
 * xlsxWriterFunctions, and returns the file's bytes. xlsxBytes opens a ScratchDirectory and
 * creates the workbook in it, with the same directory as the library's temporary folder. It builds
 * the four shared formats once, writes each sheet with writeSheet, closes the workbook and reads
 * the file back. The directory's destructor then deletes everything, on success or failure. Each
 * library error code passes through check, which turns it into std::runtime_error.
 */
#include "data/exchange/xlsx_export.h"

#include <glib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <variant>

#include "data/exchange/xlsxwriter_functions.h"

namespace vidaroradi::data {

namespace {

// The library writes only to a named file: a private directory of our own holds it until its
// bytes are read back.
class ScratchDirectory {
 public:
  // The parent may not exist yet, and the temporary directory can only be made inside an existing
  // one.
  explicit ScratchDirectory(const std::filesystem::path& parent) {
    std::filesystem::create_directories(parent);
    std::string pattern = (parent / "xlsx-export.XXXXXX").string();
    // The directory is the user's alone (0700), whatever the library's files are made with.
    if (!g_mkdtemp_full(pattern.data(), 0700)) {
      throw std::runtime_error("Cannot create a temporary directory");
    }
    path_ = pattern;
  }
  // Errors are ignored so the destructor never throws while an exception from writing is
  // unwinding.
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would remove the same directory a second time.
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Adds the library's own text for the code to the message, e.g. "Cannot write the workbook
// (number): ...".
void check(lxw_error error, const char* what) {
  if (error != LXW_NO_ERROR) {
    throw std::runtime_error(std::string("Cannot write the workbook (") + what + "): " +
                             xlsxWriterFunctions().lxwStrerror(error));
  }
}

// The formats are created by and belong to one workbook, and are used only before that workbook is
// closed.
struct Formats {
  lxw_format* title;
  lxw_format* average;
  lxw_format* points;
  lxw_format* note;
};

Formats makeFormats(lxw_workbook* workbook, int averageDecimals) {
  const auto& xlsx = xlsxWriterFunctions();
  Formats formats{};
  formats.title = xlsx.workbookAddFormat(workbook);
  xlsx.formatSetBold(formats.title);
  xlsx.formatSetBottom(formats.title, LXW_BORDER_THIN);
  xlsx.formatSetTextWrap(formats.title);
  xlsx.formatSetAlign(formats.title, LXW_ALIGN_VERTICAL_TOP);
  formats.average = xlsx.workbookAddFormat(workbook);
  // The file stores the format with a point; a German spreadsheet shows it with its comma.
  xlsx.formatSetNumFormat(formats.average, averageDecimals >= 2 ? "0.00" : "0.0");
  formats.points = xlsx.workbookAddFormat(workbook);
  xlsx.formatSetNumFormat(formats.points, "General");
  formats.note = xlsx.workbookAddFormat(workbook);
  xlsx.formatSetItalic(formats.note);
  xlsx.formatSetFontColor(formats.note, 0x666666);
  return formats;
}

// ExportStyle::plain maps to no format, which libxlsxwriter writes with its default format.
lxw_format* formatOf(const Formats& formats, ExportStyle style) {
  switch (style) {
    case ExportStyle::title: return formats.title;
    case ExportStyle::average: return formats.average;
    case ExportStyle::points: return formats.points;
    case ExportStyle::note: return formats.note;
    case ExportStyle::plain: return nullptr;
  }
  // Reached only for a value outside the enumeration.
  return nullptr;
}

void writeSheet(lxw_workbook* workbook, const Formats& formats, const ExportSheet& table) {
  const auto& xlsx = xlsxWriterFunctions();
  lxw_worksheet* sheet = xlsx.workbookAddWorksheet(workbook, table.name.c_str());
  if (!sheet) throw std::runtime_error("Cannot add the sheet " + table.name);
  for (std::size_t c = 0; c < table.columnWidths.size(); ++c) {
    const auto column = static_cast<lxw_col_t>(c);
    // Widths are indexed by column from 0; columns beyond the list keep the default width.
    check(xlsx.worksheetSetColumn(sheet, column, column, table.columnWidths[c], nullptr), "width");
  }
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    const auto row = static_cast<lxw_row_t>(r);
    for (std::size_t c = 0; c < table.rows[r].size(); ++c) {
      const auto& cell = table.rows[r][c];
      const auto column = static_cast<lxw_col_t>(c);
      lxw_format* format = formatOf(formats, cell.style);
      // A cell that is neither text nor number is written only when it has the title style, so the
      // title's bottom border runs on across empty title cells. Other empty cells are skipped.
      if (const auto* text = std::get_if<std::string>(&cell.value)) {
        check(xlsx.worksheetWriteString(sheet, row, column, text->c_str(), format), "text");
      } else if (const auto* number = std::get_if<double>(&cell.value)) {
        check(xlsx.worksheetWriteNumber(sheet, row, column, *number, format), "number");
      } else if (format == formats.title) {
        check(xlsx.worksheetWriteBlank(sheet, row, column, format), "title");
      }
    }
  }
  // Example: 2 title rows and 1 frozen column keep rows 1–2 and column A in place while scrolling.
  xlsx.worksheetFreezePanes(sheet, static_cast<lxw_row_t>(table.titleRows),
                            static_cast<lxw_col_t>(table.frozenColumns));
}

}  // namespace

std::string xlsxBytes(const GradeExport& tables, int averageDecimals,
                      const std::filesystem::path& scratchParent) {
  const ScratchDirectory scratch(scratchParent);
  const std::filesystem::path file = scratch.path() / "export.xlsx";
  lxw_workbook_options options{};
  std::string tmpdir = scratch.path().string();
  // The options hold only a pointer into `tmpdir`, and that string stays alive until after the
  // workbook is closed.
  options.tmpdir = tmpdir.data();
  lxw_workbook* workbook = xlsxWriterFunctions().workbookNewOpt(file.c_str(), &options);
  if (!workbook) throw std::runtime_error("Cannot create the workbook");
  // On a failure the workbook is still closed to release it. Its result is ignored so the original
  // exception is the one rethrown.
  try {
    const Formats formats = makeFormats(workbook, averageDecimals);
    for (const auto& table : tables.sheets) writeSheet(workbook, formats, table);
  } catch (...) {
    xlsxWriterFunctions().workbookClose(workbook);
    throw;
  }
  // Closing is the step that writes the file, so its error code is checked before the file is
  // read.
  check(xlsxWriterFunctions().workbookClose(workbook), "close");
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Reading up to end-of-file is success; any other stream failure means the bytes are incomplete.
  if (!in.good() && !in.eof()) throw std::runtime_error("Cannot read the written workbook");
  return bytes;
}

}  // namespace vidaroradi::data
