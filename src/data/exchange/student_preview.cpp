/*
 * Turns the rows of an imported student list into preview rows, one for each data row and in the
 * same order. Names come from the mapped first and last name columns or are split from one
 * combined cell, and they are swapped if asked. Each row is then checked in a fixed order: empty,
 * then incomplete, then too long, then repeated. Repeats are found with a key of the case-folded
 * first and last name. The key is compared with the class's existing students and with the names
 * accepted earlier in the same list.
 */
#include "data/exchange/student_preview.h"

#include <glib.h>

#include <unordered_set>

#include "data/exchange/folded_text.h"
#include "domain/name_limits.h"
#include "domain/unicode.h"

namespace vidaroradi::data {

namespace {

std::string trimmed(std::string_view text) { return std::string(domain::trimWhiteSpace(text)); }

// A row shorter than the mapping, such as a ragged CSV line, yields an empty cell instead of
// reading past its end. The row then ends up as empty or incomplete.
std::string cellAt(const std::vector<std::string>& row, std::size_t column) {
  return column < row.size() ? row[column] : std::string();
}

// The separator byte keeps the halves apart, so "Ann" + "aBel" and "Anna" + "Bel" give different
// keys.
std::string keyOf(const std::string& firstName, const std::string& lastName) {
  return foldedText(firstName) + '\x1f' + foldedText(lastName);
}

bool tooLong(const std::string& name) {
  // Counts UTF-8 characters, not bytes: "Müller" has length 6 although it takes 7 bytes.
  return g_utf8_strlen(name.data(), static_cast<gssize>(name.size())) >
         static_cast<glong>(domain::kMaxNameLength);
}

}  // namespace

SplitName splitCombinedName(const std::string& cell) {
  const std::string name = trimmed(cell);
  // Example: "  Meier , Anna " trims to "Meier , Anna". The comma at index 6 gives "Anna" (from
  // index 7, trimmed) as the first name and "Meier" (indices 0 to 5, trimmed) as the last name.
  if (const auto comma = name.find(','); comma != std::string::npos) {
    return {trimmed(std::string_view(name).substr(comma + 1)),
            trimmed(std::string_view(name).substr(0, comma))};
  }
  // The last blank or tab splits the cell, so "Anna Lena Meier" gives first name "Anna Lena". The
  // cell was trimmed first, so a trailing blank cannot be found here.
  const auto blank = name.find_last_of(" \t");
  // A single word leaves the first name empty, and previewStudents then marks the row incomplete.
  if (blank == std::string::npos) return {"", name};
  return {trimmed(std::string_view(name).substr(0, blank)),
          trimmed(std::string_view(name).substr(blank + 1))};
}

std::vector<PreviewRow> previewStudents(const StudentList& list, const ColumnMapping& columns,
                                        bool swapNames, const std::vector<ExistingName>& existing) {
  std::unordered_set<std::string> inClass;
  for (const auto& name : existing) inClass.insert(keyOf(name.firstName, name.lastName));
  std::unordered_set<std::string> seen;

  std::vector<PreviewRow> preview;
  for (std::size_t r = list.firstDataRow(); r < list.rows.size(); ++r) {
    const auto& row = list.rows[r];
    PreviewRow item;
    // Turns the 0-based row index into the 1-based line shown to the user.
    item.line = r + 1;
    if (columns.firstName) {
      item.firstName = trimmed(cellAt(row, *columns.firstName));
      item.lastName = trimmed(cellAt(row, columns.lastName));
    } else {
      const SplitName split = splitCombinedName(cellAt(row, columns.lastName));
      item.firstName = split.firstName;
      item.lastName = split.lastName;
    }
    // The swap follows both ways of reading the names and comes before every check.
    if (swapNames) std::swap(item.firstName, item.lastName);

    if (item.firstName.empty() && item.lastName.empty()) {
      item.skip = SkipReason::empty;
    } else if (item.firstName.empty() || item.lastName.empty()) {
      item.skip = SkipReason::incomplete;
    } else if (tooLong(item.firstName) || tooLong(item.lastName)) {
      item.skip = SkipReason::tooLong;
    } else {
      const std::string key = keyOf(item.firstName, item.lastName);
      if (inClass.contains(key)) item.skip = SkipReason::alreadyInClass;
      else if (!seen.insert(key).second) item.skip = SkipReason::duplicate;
    }
    preview.push_back(std::move(item));
  }
  return preview;
}

}  // namespace vidaroradi::data
