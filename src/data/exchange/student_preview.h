#pragma once

// What an import would store: each row of the list with the names taken from it, or the
// reason it is left out.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "data/exchange/student_list.h"

namespace vidaroradi::data {

enum class SkipReason {
  empty,           // no name in the row
  incomplete,      // a first or a last name is missing
  tooLong,         // a name over domain::kMaxNameLength characters
  alreadyInClass,  // same first and last name as a student of the class, ignoring case
  duplicate,       // the same name came earlier in the list
};

struct PreviewRow {
  std::size_t line = 0;  // 1-based row in the sheet or file
  std::string firstName;
  std::string lastName;
  std::optional<SkipReason> skip;
  bool operator==(const PreviewRow&) const = default;
};

struct ExistingName {
  std::string firstName;
  std::string lastName;
};

// The names of one combined cell: "Nachname, Vorname" split at the first comma, otherwise
// "Vorname Nachname" at the last blank; a single word is a last name alone.
struct SplitName {
  std::string firstName;
  std::string lastName;
  bool operator==(const SplitName&) const = default;
};
SplitName splitCombinedName(const std::string& cell);

// Every row after the titles, in order, with its names (swapped when asked) or why it is
// skipped. Reasons are checked in the order of SkipReason.
std::vector<PreviewRow> previewStudents(const StudentList& list, const ColumnMapping& columns,
                                        bool swapNames, const std::vector<ExistingName>& existing);

}  // namespace vidaroradi::data
