#pragma once

// A student list as read from a file or from pasted text: its rows of cells, the row that
// holds the column titles (if any) and the columns the names stand in.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "data/exchange/delimited_text.h"

namespace vidaroradi::data {

inline constexpr std::uintmax_t kMaxImportBytes = 10 * 1024 * 1024;
inline constexpr std::size_t kMaxImportRows = 1000;

// Where the names are. With a first-name column the other column holds the last name;
// without one it holds the whole name, which is split.
struct ColumnMapping {
  std::size_t lastName = 0;
  std::optional<std::size_t> firstName;
  bool operator==(const ColumnMapping&) const = default;
};

struct StudentList {
  TextRows rows;                       // every row of the sheet, trailing empty rows left out
  std::size_t columnCount = 0;         // the widest row
  std::optional<std::size_t> headerRow;  // the row with the column titles
  ColumnMapping columns;               // from the titles, else the usual layout

  // The first row of students: after the titles, or the first row.
  std::size_t firstDataRow() const { return headerRow ? *headerRow + 1 : 0; }
};

// Finds the titles (Nachname, Vorname, Name, Schüler, Schülerin …, any case) in one of the
// first rows; without them a single column is a whole name and otherwise the first column
// holds the last name and the second the first name. Throws ImportError: empty when no cell
// is filled, tooManyRows beyond kMaxImportRows rows of students.
StudentList makeStudentList(TextRows rows);

// A CSV or TXT file (encoding and separator detected), an XLSX or an ODS workbook (its first
// sheet with a filled cell). Throws ImportError for anything that cannot be read, an encrypted
// workbook, more than kMaxImportBytes bytes, and as makeStudentList.
StudentList readStudentListFile(const std::filesystem::path& path);
StudentList readStudentListBytes(std::string_view bytes);

// Text the teacher pasted: tab-separated cells, or one student per line.
StudentList readPastedStudentList(std::string_view text);

}  // namespace vidaroradi::data
