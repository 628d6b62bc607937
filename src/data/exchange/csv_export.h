#pragma once

// The overview of the grade tables as a CSV file for German spreadsheet programs.

#include <string>

#include "data/exchange/grade_export.h"

namespace vidaroradi::data {

// UTF-8 with a byte order mark, cells separated by ";", lines ended by CR LF, numbers with a
// decimal comma (averages with the chosen decimals). A cell with ";", a quote or a line break
// is quoted. A text that a spreadsheet would run as a formula ("=", "+", "-", "@" first) gets
// a leading apostrophe. Only the table: the footnote stays in the workbook.
std::string overviewCsv(const ExportSheet& overview, int averageDecimals);

}  // namespace vidaroradi::data
