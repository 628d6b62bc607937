#pragma once

// Rows of cells from a text: a CSV or TXT file, or what the teacher pasted.

#include <string>
#include <string_view>
#include <vector>

namespace vidaroradi::data {

using TextRows = std::vector<std::vector<std::string>>;

// The separator of a list: ';', ',' or '\t', whichever appears (outside quotes) in the most
// of the first filled lines, ties in this order: tab, ';', ','; it must stand in more than
// half of them. None ('\0') for a list of one column.
char detectSeparator(std::string_view text);

// The rows of a UTF-8 text split at the separator (none: one cell per line). Fields may be
// quoted with '"', with separators, line breaks and doubled quotes inside. Line ends may be
// LF, CR LF or CR. Cells are trimmed of blanks at both ends; blank lines are kept as empty
// rows (so that the preview can say why they are skipped), a last line ending is not a row.
TextRows splitDelimited(std::string_view text, char separator);

// Pasted text: cells copied from a spreadsheet arrive separated by tabs; a plain list has one
// student per line.
TextRows splitPasted(std::string_view text);

}  // namespace vidaroradi::data
