#pragma once

// The cells of a spreadsheet as a plain value: what the readers produce and the tests of the
// writers read back.

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

namespace vidaroradi::data {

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
