#pragma once

// Creating and upgrading the schema; runs on the worker right after the connection is set up.

#include "data/database/sqlite.h"

namespace vidaroradi::data {

inline constexpr int kSchemaVersion = 2;

// Reads user_version: 0 creates the nine tables and the "Standard" preset, another version
// below 2 is upgraded (a newer version is left as it
// is); then foreign keys are switched on and the version becomes 2. Creation
// and upgrade each run in one transaction, so a crash part-way leaves the file as before.
void applySchema(Connection& connection);

// The layout a file of ours has at its user_version: 0 is a new file without tables; 1 up to
// kSchemaVersion hold the nine tables, each with exactly the columns of that version. Throws
// NewerDatabaseError for a version above ours (its data may rely on rules this program does
// not keep) and UntrustedDatabaseError for any other layout. Reads only.
void verifySchemaLayout(Connection& connection);

// The user_version of the connection's main database.
int userVersion(Connection& connection);

}  // namespace vidaroradi::data
