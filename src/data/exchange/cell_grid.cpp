/*
 * Reads cells out of a SheetCells grid and turns a single cell into the text shown for it.
 */
#include "data/exchange/cell_grid.h"

#include <cmath>

#include "domain/number_text.h"

namespace vidaroradi::data {

const CellValue& SheetCells::at(std::size_t row, std::size_t column) const {
  // Static, so the reference returned for a cell outside the filled rows stays valid after the
  // call.
  static const CellValue empty;
  if (row >= rows.size() || column >= rows[row].size()) return empty;
  return rows[row][column];
}

std::string cellText(const CellValue& cell) {
  if (const auto* text = std::get_if<std::string>(&cell)) return *text;
  if (const auto* number = std::get_if<double>(&cell)) return domain::formatShortest(*number);
  return {};
}

}  // namespace vidaroradi::data
