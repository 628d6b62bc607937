#include "data/exchange/delimited_text.h"

#include <array>
#include <exception>

#include "data/exchange/import_error.h"
#include "data/exchange/workbook_library.h"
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
  bool filled = false;
  int lines = 0;
  for (std::size_t i = 0; i <= text.size() && lines < kSeparatorSampleLines; ++i) {
    const char c = i < text.size() ? text[i] : '\n';
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\n' || c == '\r') {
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
      if (c == kCandidates[k]) inLine[k] = true;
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
  const WorkbookParsers& parsers = workbookParsers();
  TextRows rows;
  try {
    rows = parsers.splitCsv(normalised, separator);
  } catch (const std::exception& e) {
    throw ImportError(ImportProblem::unreadable, std::string("Unreadable list: ") + e.what());
  }
  // White space at both ends, the no-break space that spreadsheet cells often carry included.
  for (auto& row : rows) {
    for (auto& cell : row) cell = std::string(domain::trimWhiteSpace(cell));
  }
  return rows;
}

TextRows splitPasted(std::string_view text) {
  return splitDelimited(text, text.find('\t') != std::string_view::npos ? '\t' : '\0');
}

}  // namespace vidaroradi::data
