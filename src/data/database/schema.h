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

}  // namespace vidaroradi::data
