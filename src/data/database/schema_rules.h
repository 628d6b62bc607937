#pragma once

// What a file of ours holds, version by version, in one place: the tables, columns and indexes
// each upgrade added, and the values the program writes into every table. The checks of a file
// from outside (stored_checks.h) follow from these lists alone, so a new schema version adds
// its lines here:
//   - a new table or column: one SchemaAddition (the column's declaration stays in tables.cpp);
//   - the ranges of its values: a line in the valueProblem of its row type (a new table: a new
//     valueProblem and one entry in allTableRules);
//   - a rule across tables: one CrossTableRule.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/database/tables.h"
#include "domain/name_limits.h"

namespace vidaroradi::data {

// One piece of the schema that appeared with an upgrade.
struct SchemaAddition {
  enum class Kind { table, column, index };
  int version = 0;
  Kind kind = Kind::column;
  std::string_view table;
  std::string_view name;  // the column or the index; empty for a table
};

// Everything added after version 1, in version order. Version 1 is every table of
// allTableSchemas() with every column, less what this list adds later.
const std::vector<SchemaAddition>& schemaAdditions();

// The version in which a table, a column or an index first appeared (1 unless added later).
int tableSince(std::string_view table);
int columnSince(std::string_view table, std::string_view column);
int indexSince(std::string_view index);

// ---- The values the program writes ----------------------------------------------------

// The longest name the program stores (classes, students, subjects, tracks, exams, presets,
// checkpoint labels), in characters.
inline constexpr std::size_t kMaxStoredName = domain::kMaxNameLength;
// School years the program offers begin between these years.
inline constexpr int kFirstStartYear = 1900;
inline constexpr int kLastStartYear = 9998;
// Sort positions: far above any count of subjects or tracks.
inline constexpr int kMaxPosition = 1'000'000;
// Date-times the program can show: the years 1 to 9999, in epoch seconds.
inline constexpr std::int64_t kFirstStoredSecond = -62135596800;
inline constexpr std::int64_t kLastStoredSecond = 253402300799;

// What is wrong with a row, by the values this program itself writes; none for a row it
// could have written. The same rules hold for the rows of a checkpoint's payload.
std::optional<std::string> valueProblem(const SchoolClass& row);
std::optional<std::string> valueProblem(const Student& row);
std::optional<std::string> valueProblem(const Subject& row);
std::optional<std::string> valueProblem(const Track& row);
std::optional<std::string> valueProblem(const Exam& row);
std::optional<std::string> valueProblem(const GradeEntry& row);
std::optional<std::string> valueProblem(const TermGrade& row);
std::optional<std::string> valueProblem(const DistributionPreset& row);
std::optional<std::string> valueProblem(const Checkpoint& row);
std::optional<std::string> valueProblem(const Lesson& row);
std::optional<std::string> valueProblem(const LessonEntry& row);

// A name as the program stores one: valid UTF-8, not blank, no control character, at most
// kMaxStoredName characters.
bool isStoredName(std::string_view text);

// The rules of one table: reads a row selected with the table's columns (in the order of
// its TableSchema) and names what is wrong with it.
struct TableRules {
  const TableSchema* table = nullptr;
  std::function<std::optional<std::string>(const Statement& row)> check;
};
const std::vector<TableRules>& allTableRules();

// A rule between the rows of several tables: `violations` is a query that counts the rows
// breaking it. Applies to files of at least version `since`.
struct CrossTableRule {
  int since = 1;
  std::string_view what;
  std::string_view violations;
};
const std::vector<CrossTableRule>& crossTableRules();

}  // namespace vidaroradi::data
