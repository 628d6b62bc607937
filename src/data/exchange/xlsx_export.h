#pragma once

// The grade tables as an XLSX workbook (libxlsxwriter).

#include <filesystem>
#include <string>

#include "data/exchange/grade_export.h"

namespace vidaroradi::data {

// One sheet per table, in order: title rows in bold, the title rows and the name columns
// frozen, averages as numbers in the format "0.0" (or "0.00" for two decimals) that a German
// spreadsheet shows with a decimal comma, column widths from the tables. Throws
// std::runtime_error when the workbook cannot be made. The workbook and the library's own
// temporary files are written into a new directory (0700) below `scratchParent` (the data
// directory: the grades must not pass through a shared temporary folder), which is removed
// afterwards, also after a failure.
std::string xlsxBytes(const GradeExport& tables, int averageDecimals,
                      const std::filesystem::path& scratchParent);

}  // namespace vidaroradi::data
