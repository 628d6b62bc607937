/*
 * Turns the overview export sheet into CSV text. overviewCsv keeps only the table rows and writes
 * each cell through cellCsv. cellCsv formats numbers and passes texts to quoted, which adds the
 * formula apostrophe and the quoting.
 */
#include "data/exchange/csv_export.h"

#include <variant>

#include "domain/number_text.h"

namespace vidaroradi::data {

namespace {

std::string quoted(const std::string& text) {
  std::string cell = text;
  // The apostrophe goes in before the quoting check, so a text such as "=A1;B1" becomes the quoted
  // cell "'=A1;B1".
  if (!cell.empty() && std::string_view("=+-@\t\r").find(cell.front()) != std::string_view::npos) {
    cell.insert(0, 1, '\'');
  }
  if (cell.find_first_of(";\"\r\n") == std::string::npos) return cell;
  std::string result = "\"";
  for (char c : cell) {
    // A quote inside a cell is doubled: Anna "Anni" becomes "Anna ""Anni""".
    if (c == '"') result += '"';
    result += c;
  }
  return result + '"';
}

std::string cellCsv(const ExportCell& cell, int averageDecimals) {
  if (const auto* text = std::get_if<std::string>(&cell.value)) return quoted(*text);
  if (const auto* number = std::get_if<double>(&cell.value)) {
    return cell.style == ExportStyle::average ? domain::formatFixed(*number, averageDecimals)
                                              : domain::formatShortest(*number);
  }
  return {};
}

bool isTableRow(const std::vector<ExportCell>& row) {
  bool filled = false;
  for (const auto& cell : row) {
    // The footnote row is dropped whole, and so is a row with no filled cell, such as the blank
    // row above the footnote.
    if (cell.style == ExportStyle::note) return false;
    if (!std::holds_alternative<std::monostate>(cell.value)) filled = true;
  }
  return filled;
}

}  // namespace

std::string overviewCsv(const ExportSheet& overview, int averageDecimals) {
  std::string csv = "\xEF\xBB\xBF";
  for (const auto& row : overview.rows) {
    if (!isTableRow(row)) continue;
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c > 0) csv += ';';
      csv += cellCsv(row[c], averageDecimals);
    }
    csv += "\r\n";
  }
  return csv;
}

}  // namespace vidaroradi::data
