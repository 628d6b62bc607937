#pragma once

// Reads the cells of an XLSX or ODS workbook (liborcus). Values only: formats, styles and
// formulas are left aside, a formula cell gives its stored result.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "data/exchange/cell_grid.h"

namespace vidaroradi::data {

enum class WorkbookFormat { xlsx, ods };

// The workbook's format by its content (a zip package with the matching parts); none for
// anything else. An encrypted workbook is not a zip package and gives none.
std::optional<WorkbookFormat> detectWorkbook(std::string_view bytes);

// Whether the bytes are an encrypted workbook: an office file sealed with a password (a
// compound file with an encryption stream) or an ODS package whose manifest names an
// encryption.
bool isPasswordProtectedWorkbook(std::string_view bytes);

// What a workbook may unpack to: far above any list of students (a 10 MB file of sheets
// unpacks to about ten times its size), far below what would strain the computer.
inline constexpr std::uint64_t kMaxUnpackedWorkbook = 128ull * 1024 * 1024;

// Every sheet of the workbook, in its order. Throws ImportError (unreadable) when the
// package cannot be read or unpacks to more than kMaxUnpackedWorkbook bytes.
std::vector<SheetCells> readWorkbook(std::string_view bytes, WorkbookFormat format);

}  // namespace vidaroradi::data
