#pragma once

// What the library of the spreadsheet parsers (libvidaroradi-workbooks.so, built from this
// folder) offers: a table of its parsers, found by the one C name below. It is built with the
// same compiler as the program, so C++ values and exceptions cross between the two.

#include <string_view>
#include <vector>

#include "data/exchange/cell_grid.h"

namespace vidaroradi::data {

struct WorkbookParsers {
  // Every sheet of an XLSX workbook (ods false) or an ODS workbook, in its order. Throws
  // std::exception when the workbook cannot be read.
  // Keeps at most SheetLimits of each sheet; throws SheetTooLargeError beyond its budgets.
  std::vector<SheetCells> (*readWorkbook)(std::string_view bytes, bool ods);
};

}  // namespace vidaroradi::data

// The parsers' table, which lives as long as the library.
extern "C" const vidaroradi::data::WorkbookParsers* vidaroradi_workbook_parsers();
