#pragma once

// The cells of a spreadsheet as a plain value: what the readers produce and the tests of the
// writers read back.

#include <cstddef>
#include <stdexcept>
#include <string_view>
#include <string>
#include <variant>
#include <vector>

namespace vidaroradi::data {

// What a reader keeps of a list, whatever the file says it holds: rows enough for the largest
// import with its titles above, the columns a list has, each cell's first kilobyte (a name of
// more than 100 characters is refused anyway), and a bounded amount of text in all. A sheet
// with filled cells below the kept rows gets one more row (kOverflowCell), so that the list
// is refused as too long, as it would be whole. A reader stops with SheetTooLargeError after
// looking at `cellCalls` cells, kept or not (a cell repeated two billion times), or when the
// texts go beyond `textBytes`.
struct SheetLimits {
  static constexpr std::size_t rows = 1006;  // kMaxImportRows, 5 rows of titles, and one
  static constexpr std::size_t columns = 128;
  static constexpr std::size_t cellBytes = 1024;
  static constexpr std::size_t textBytes = std::size_t{32} << 20;
  static constexpr std::size_t strings = 250'000;  // a workbook's table of shared texts
  static constexpr std::size_t cellCalls = 20'000'000;
};
inline constexpr const char* kOverflowCell = "\u2026";

class SheetTooLargeError : public std::length_error {
 public:
  using std::length_error::length_error;
};

// The first SheetLimits::cellBytes bytes of a text, cut at a character boundary. Inline: the
// parsers' library uses it without the core.
inline std::string keptCellText(std::string_view text) {
  if (text.size() <= SheetLimits::cellBytes) return std::string(text);
  std::size_t end = SheetLimits::cellBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end));
}

// Empty, a text, or a number (dates and truth values arrive as their text).
using CellValue = std::variant<std::monostate, std::string, double>;

struct SheetCells {
  std::string name;
  // Row by row from the top; each row as long as its last filled cell.
  std::vector<std::vector<CellValue>> rows;

  // The cell at row and column (0-based); empty outside the filled area.
  const CellValue& at(std::size_t row, std::size_t column) const;
  bool operator==(const SheetCells&) const = default;
};

// A cell's content as the teacher sees it in a plain list: a text as it is, a number in its
// shortest form with a decimal comma ("12", "1,5").
std::string cellText(const CellValue& cell);

}  // namespace vidaroradi::data
