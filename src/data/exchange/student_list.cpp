/*
 * Turns a file on disk, raw bytes or pasted text into a StudentList and decides which columns hold
 * the names. Bytes first pass the size limit, the password check and format detection, then either
 * give the first filled sheet of a workbook or are decoded and split as text, and every path ends
 * in makeStudentList. That function drops trailing empty rows, looks for a title row, falls back
 * to the first two columns, and limits the rows after the titles. Each problem leaves as an
 * ImportError with its ImportProblem.
 */
#include "data/exchange/student_list.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "data/exchange/folded_text.h"
#include "data/exchange/import_error.h"
#include "data/exchange/spreadsheet_reader.h"
#include "data/exchange/text_decoding.h"

namespace vidaroradi::data {

namespace {

// Titles above the list may take a few lines ("Klassenliste 7b", the date): the column titles
// are looked for in this many rows.
constexpr std::size_t kHeaderSearchRows = 5;

// What a single cell says when read as a column title.
enum class Title { none, lastName, firstName, wholeName };

Title titleOf(const std::string& cell) {
  static constexpr std::array<std::string_view, 4> lastNames{"nachname", "familienname",
                                                             "zuname", "nachnamen"};
  static constexpr std::array<std::string_view, 3> firstNames{"vorname", "vornamen", "rufname"};
  static constexpr std::array<std::string_view, 12> wholeNames{
      "name",          "namen",           "schüler",      "schülerin",
      "schülerinnen",  "schüler/in",      "schüler*in",   "schüler:in",
      "schülername",   "name, vorname",   "nachname, vorname", "vorname nachname"};
  std::string folded = foldedText(cell);
  // One trailing colon is dropped after folding, so "Name:" matches "name" like "Name".
  if (!folded.empty() && folded.back() == ':') folded.pop_back();
  const auto in = [&folded](const auto& words) {
    return std::find(words.begin(), words.end(), folded) != words.end();
  };
  if (in(lastNames)) return Title::lastName;
  if (in(firstNames)) return Title::firstName;
  if (in(wholeNames)) return Title::wholeName;
  return Title::none;
}

// The mapping that a row of titles gives, or none when the row holds no name title.
std::optional<ColumnMapping> mappingOfTitles(const std::vector<std::string>& row) {
  // Only the leftmost column of each kind counts: in "Name | Vorname | Name" the whole-name column
  // is 0, not 2.
  std::optional<std::size_t> last, first, whole;
  for (std::size_t c = 0; c < row.size(); ++c) {
    switch (titleOf(row[c])) {
      case Title::lastName:
        if (!last) last = c;
        break;
      case Title::firstName:
        if (!first) first = c;
        break;
      case Title::wholeName:
        if (!whole) whole = c;
        break;
      case Title::none:
        break;
    }
  }
  // A last-name title wins over a whole-name title; for "Nr | Name | Vorname" the mapping is last
  // 1, first 2.
  if (first && (last || whole)) return ColumnMapping{last ? *last : *whole, first};
  if (last || whole) return ColumnMapping{last ? *last : *whole, std::nullopt};
  return std::nullopt;  // a first-name title alone names no student
}

bool isEmptyRow(const std::vector<std::string>& row) {
  return std::all_of(row.begin(), row.end(), [](const std::string& cell) { return cell.empty(); });
}

TextRows textRowsOf(const SheetCells& sheet) {
  TextRows rows;
  rows.reserve(sheet.rows.size());
  for (const auto& cells : sheet.rows) {
    std::vector<std::string> row;
    row.reserve(cells.size());
    for (const auto& cell : cells) row.push_back(cellText(cell));
    rows.push_back(std::move(row));
  }
  return rows;
}

// The first sheet with any non-empty text cell is the list; later sheets are not read.
StudentList fromWorkbook(std::string_view bytes, WorkbookFormat format) {
  const auto sheets = readWorkbook(bytes, format);
  for (const auto& sheet : sheets) {
    TextRows rows = textRowsOf(sheet);
    if (std::any_of(rows.begin(), rows.end(), [](const auto& row) { return !isEmptyRow(row); })) {
      return makeStudentList(std::move(rows));
    }
  }
  // Only reached when every sheet is empty or there is no sheet at all.
  throw ImportError(ImportProblem::empty, "The workbook has no filled cell");
}

}  // namespace

StudentList makeStudentList(TextRows rows) {
  while (!rows.empty() && isEmptyRow(rows.back())) rows.pop_back();
  if (rows.empty()) throw ImportError(ImportProblem::empty, "The list has no filled cell");
  StudentList list;
  // The widest row sets columnCount, so a short first row still allows the two-column fallback.
  for (const auto& row : rows) list.columnCount = std::max(list.columnCount, row.size());
  // The first of at most five rows whose titles give a mapping becomes the header, so a title row
  // below row five is taken as data.
  for (std::size_t r = 0; r < std::min(rows.size(), kHeaderSearchRows); ++r) {
    if (auto mapping = mappingOfTitles(rows[r])) {
      list.headerRow = r;
      list.columns = *mapping;
      break;
    }
  }
  if (!list.headerRow) {
    // Without titles a list one column wide holds whole names; two or more columns mean last name,
    // then first name.
    list.columns = list.columnCount >= 2 ? ColumnMapping{0, 1} : ColumnMapping{0, std::nullopt};
  }
  list.rows = std::move(rows);
  // headerRow is below rows.size(), so the subtraction stays non-negative; with a header in row 0,
  // 1001 rows pass and 1002 throw.
  if (list.rows.size() - list.firstDataRow() > kMaxImportRows) {
    throw ImportError(ImportProblem::tooManyRows, "The list has more rows than an import takes");
  }
  return list;
}

StudentList readStudentListBytes(std::string_view bytes) {
  if (bytes.size() > kMaxImportBytes) {
    throw ImportError(ImportProblem::tooLarge, "The file is larger than an import takes");
  }
  // Checked before detection because an encrypted workbook is no zip package and would otherwise
  // be reported as unreadable.
  if (isPasswordProtectedWorkbook(bytes)) {
    throw ImportError(ImportProblem::passwordProtected, "The workbook is protected by a password");
  }
  if (const auto format = detectWorkbook(bytes)) return fromWorkbook(bytes, *format);
  // A zip package or compound file that is no workbook we read is no text either.
  if (bytes.substr(0, 2) == "PK" || bytes.substr(0, 4) == "\xD0\xCF\x11\xE0" ||
      (!utf16Order(bytes) && bytes.find('\0') != std::string_view::npos)) {
    // NUL bytes are accepted only when utf16Order recognises the text, since UTF-16 text is full
    // of them.
    throw ImportError(ImportProblem::unreadable, "The file is no student list");
  }
  const std::string text = decodeListText(bytes);
  return makeStudentList(splitDelimited(text, detectSeparator(text)));
}

StudentList readStudentListFile(const std::filesystem::path& path) {
  std::error_code error;
  // Only a regular file (or a link to one): a device or a pipe could give bytes forever.
  if (!std::filesystem::is_regular_file(path, error)) {
    throw ImportError(ImportProblem::unreadable, "Not a regular file");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ImportError(ImportProblem::unreadable, "The file cannot be opened");
  // Read one byte past the limit, never more, whatever size the file claims.
  std::string bytes(kMaxImportBytes + 1, '\0');
  // A file longer than the limit fills all kMaxImportBytes + 1 bytes, and readStudentListBytes
  // then rejects it as tooLarge.
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) throw ImportError(ImportProblem::unreadable, "The file cannot be read");
  // A shorter file sets failbit but not badbit, so gcount gives the bytes actually read.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return readStudentListBytes(bytes);
}

StudentList readPastedStudentList(std::string_view text) {
  if (text.size() > kMaxImportBytes) {
    throw ImportError(ImportProblem::tooLarge, "The text is longer than an import takes");
  }
  // Pasted text skips the workbook and binary checks and is split by splitPasted instead of by a
  // detected separator.
  return makeStudentList(splitPasted(decodeListText(text)));
}

}  // namespace vidaroradi::data
