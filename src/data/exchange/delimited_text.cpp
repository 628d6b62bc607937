#include "data/exchange/delimited_text.h"

#include <array>
#include <algorithm>

#include "data/exchange/import_error.h"
#include "data/exchange/cell_grid.h"
#include "domain/unicode.h"

namespace vidaroradi::data {

namespace {

// The lines that decide the separator: enough to see past a title line or two.
constexpr int kSeparatorSampleLines = 20;

std::string normalisedLineEnds(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      result += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      result += text[i];
    }
  }
  return result;
}

}  // namespace

char detectSeparator(std::string_view text) {
  constexpr std::array<char, 3> kCandidates{'\t', ';', ','};
  std::array<int, 3> linesWith{};
  std::array<bool, 3> inLine{};
  bool quoted = false;
  bool fieldStart = true;
  bool filled = false;
  int lines = 0;
  for (std::size_t i = 0; i <= text.size() && lines < kSeparatorSampleLines; ++i) {
    const char c = i < text.size() ? text[i] : '\n';
    // Quotes as splitDelimited reads them: they open a field only at its start.
    if (quoted) {
      if (c == '"') {
        if (i + 1 < text.size() && text[i + 1] == '"') ++i;
        else quoted = false;
      }
      continue;
    }
    if (c == '"' && fieldStart) {
      quoted = true;
      fieldStart = false;
      filled = true;
      continue;
    }
    fieldStart = false;
    if (c == '\n' || c == '\r') {
      fieldStart = true;
      for (std::size_t k = 0; k < kCandidates.size(); ++k) {
        if (inLine[k]) ++linesWith[k];
        inLine[k] = false;
      }
      if (filled) ++lines;
      filled = false;
      continue;
    }
    filled = true;
    for (std::size_t k = 0; k < kCandidates.size(); ++k) {
      if (c == kCandidates[k]) {
        inLine[k] = true;
        fieldStart = true;
      }
    }
  }
  std::size_t best = 0;
  for (std::size_t k = 1; k < kCandidates.size(); ++k) {
    if (linesWith[k] > linesWith[best]) best = k;
  }
  // A separator stands in most lines; a comma in a few lines of a plain list is part of the
  // names ("Schmidt, Ben").
  return 2 * linesWith[best] > lines ? kCandidates[best] : '\0';
}

TextRows splitDelimited(std::string_view text, char separator) {
  const std::string normalised = normalisedLineEnds(text);
  // Kept as the workbook readers keep a sheet (cell_grid.h): a megabyte of separators would
  // otherwise be a million cells.
  TextRows rows;
  std::vector<std::string> row;
  std::string cell;
  std::size_t kept = 0;
  bool beyondRows = false;
  const auto endCell = [&] {
    if (rows.size() < SheetLimits::rows && row.size() < SheetLimits::columns) {
      kept += std::min(cell.size(), SheetLimits::cellBytes);
      if (kept > SheetLimits::textBytes) {
        throw ImportError(ImportProblem::tooLarge, "The list holds more text than an import takes");
      }
      row.push_back(keptCellText(domain::trimWhiteSpace(cell)));
    } else if (rows.size() >= SheetLimits::rows && !domain::trimWhiteSpace(cell).empty()) {
      beyondRows = true;
    }
    cell.clear();
  };
  const auto endRow = [&] {
    endCell();
    if (rows.size() < SheetLimits::rows) rows.push_back(std::move(row));
    row.clear();
  };
  std::size_t i = 0;
  while (i < normalised.size()) {
    // A quote opens a quoted field only at the start of a field; inside an unquoted field it
    // is text ("Anna "Anni" Meyer").
    if (normalised[i] == '"' && cell.empty()) {
      ++i;
      while (i < normalised.size()) {
        if (normalised[i] == '"') {
          if (i + 1 < normalised.size() && normalised[i + 1] == '"') {
            cell += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        if (cell.size() <= SheetLimits::cellBytes) cell += normalised[i];
        ++i;
      }
      continue;
    }
    const char c = normalised[i++];
    if (c == '\n') {
      endRow();
    } else if (separator != '\0' && c == separator) {
      endCell();
    } else if (cell.size() <= SheetLimits::cellBytes) {
      cell += c;
    }
  }
  // A last line ending is not a row of its own.
  if (!normalised.empty() && normalised.back() != '\n') endRow();
  if (beyondRows) rows.push_back({kOverflowCell});
  return rows;
}

TextRows splitPasted(std::string_view text) {
  return splitDelimited(text, text.find('\t') != std::string_view::npos ? '\t' : '\0');
}

}  // namespace vidaroradi::data
