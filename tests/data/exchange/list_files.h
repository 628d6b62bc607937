#pragma once

// Student lists made in the test as real files: XLSX written with libxlsxwriter, ODS as a
// minimal zip package, CSV as the bytes a spreadsheet program saves.

#include <filesystem>
#include <string>
#include <vector>

namespace vidaroradi::data::testing {

using Rows = std::vector<std::vector<std::string>>;

// Writes bytes to a file.
void writeBytes(const std::filesystem::path& path, const std::string& bytes);

// A workbook with one sheet per entry (name, rows); cells that parse as a whole number are
// written as numbers, the others as text.
void writeXlsx(const std::filesystem::path& path,
               const std::vector<std::pair<std::string, Rows>>& sheets);

// An ODS package with one sheet, its cells as text; `encrypted` adds the manifest entry of a
// password-protected document.
std::string odsBytes(const Rows& rows, bool encrypted = false);

}  // namespace vidaroradi::data::testing
