#pragma once

// Automatic backups under faults: killed mid-write, and a target folder that runs full.

#include "reliability/checks/check_support.h"
#include "reliability/checks/disk_full.h"

#include <vector>

namespace vidaroradi::reliability {

// Each run: a child writes automatic backups of a sample data set into a folder one after
// another (keeping three); the parent kills it at a random moment. Afterwards every file
// in the folder under an automatic archive's name must read as a backup holding the data
// set's database byte for byte, and the next backup removes what the killed one left.
Report killAutoBackupCheck(int runs, unsigned seed);

// Automatic backups on a full disk: with no room beside the data it fails as "data disk
// full", with no room in the folder as "folder unreachable"; the data directory stays as it
// was, and no archive or temporary file is left in the folder.
std::vector<DiskFullCase> autoBackupDiskFullCases();

}  // namespace vidaroradi::reliability
