#pragma once

// The checks of what a database file holds, against what this program writes (schema_rules.h):
// the definitions of its tables and indexes, and every value in them.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/database/sqlite.h"

namespace vidaroradi::data {

// The definitions a file of ours holds at `version`, by object name: the text the engine
// keeps in sqlite_master for every table and index (none for the engine's own index of a
// composite key), when the file was created at version `created` and upgraded since. A
// later upgrade appends its columns to the end of a table, so a table's text depends on
// when the file was made.
std::map<std::string, std::optional<std::string>> definitionsAt(int created, int version);

// A statement as tokens, so that two spellings of one definition compare equal: white space
// between tokens, the quotes around identifiers and the case of keywords and identifiers do
// not count; everything else (types, constraints, defaults, literals) does.
std::string canonicalDefinition(std::string_view sql);

// Throws UntrustedDatabaseError (NewerDatabaseError above our version) unless sqlite_master
// holds exactly the objects of one layout definitionsAt gives for the file's user_version,
// each with its definition: no other table, column, type, constraint, index, view or
// trigger. A version of 0 must have no objects at all. Reads only.
void verifySchemaDefinitions(Connection& connection);

// Throws UntrustedDatabaseError naming the first table and value unless every row of every
// table holds values this program writes (schema_rules.h: types, ranges, states, grading
// keys, the size of checkpoints), no row refers to a missing one, and the rules across
// tables hold. Needs a file whose definitions passed verifySchemaDefinitions. Reads every
// row once.
void verifyStoredValues(Connection& connection);

}  // namespace vidaroradi::data
