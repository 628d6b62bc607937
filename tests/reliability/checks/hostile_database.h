#pragma once

// Database files that open with the right key but hold what the program never writes, as a
// backup from somebody else might: each must be refused before anything reads or writes it.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vidaroradi::reliability {

enum class HostileKind {
  trigger,
  view,
  extraTable,
  extraIndex,
  // An index that bears the name of one of ours but covers another column.
  lookalikeIndex,
  virtualTable,
  failingQuickCheck,
  missingTable,
  extraColumn,
  newerVersion,
  // Our names with other definitions.
  otherColumnType,
  nullableName,
  checkNoRowMeets,
  referenceToMissingTable,
  // Our definitions with values the program never writes.
  gradeNine,
  gradeZero,
  gradeMinusTwo,
  boundsNoJson,
  boundsRising,
  weightMinusOne,
  weightHuge,
  startYearMinimum,
  textInIntegerColumn,
  dateTimeOverflowing,
  orphanStudent,
  megabyteName,
  checkpointStatingHugeLength,
  checkpointLargerThanAnyClass,
};

// The kinds every opening refuses (what the file holds besides our tables and their
// definitions).
std::vector<HostileKind> allHostileKinds();
// The kinds with values the program never writes: refused by the check of a backup.
std::vector<HostileKind> allHostileValueKinds();
std::string hostileKindName(HostileKind kind);

// A sample database (check_support.h) changed in the given way, plain or with the key.
void createHostileDatabase(const std::filesystem::path& file, HostileKind kind,
                           const std::optional<std::string>& key = std::nullopt);

}  // namespace vidaroradi::reliability
