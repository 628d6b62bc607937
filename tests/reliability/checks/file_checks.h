#pragma once

// Checks on what lies in the data directory: no name in clear once a password is set, wrong
// passwords that change nothing, damaged and hostile database files, corrupt preferences.

#include <functional>
#include <memory>

#include "reliability/checks/check_support.h"

namespace vidaroradi::data {
class AppDatabase;
struct AppPaths;
}  // namespace vidaroradi::data

namespace vidaroradi::reliability {

// A student named with a unique text; then the password is set and changed. After each, the
// database file, its journal and every other file in the directory hold the text 0 times.
// `extraFiles`, when given, writes more files from the encrypted data (a backup) and returns
// their paths to be searched too.
using ExtraFiles = std::function<std::vector<std::filesystem::path>(
    const std::shared_ptr<data::AppDatabase>& database, const data::AppPaths& paths)>;
Report encryptionCanaryCheck(const ExtraFiles& extraFiles = {});

// `attempts` openings with wrong passwords (empty, 1 MB, non-ASCII, quotes, a NUL, ordinary
// ones in turn). Each must end as "Wrong password"; the file's digest must not change.
Report wrongPasswordCheck(int attempts);

// `files` damaged copies (bit flips, truncation, zeroed pages) of a plain and an encrypted
// database, each opened in a child process the way the program starts (unlocked with the
// right password when it looks encrypted) and read through every table. Each must end as an
// error, the locked state, or a clean read; never a crash or a hang.
Report damagedDatabaseCheck(int files, unsigned seed);

// Hostile database files (hostile_database.h) put in place of the data, as a backup import
// does, then opened through the session: none may be accepted.
Report hostileDatabaseCheck();

// Corrupt preference files: the store loads with the defaults, the bad file is kept aside
// byte for byte, and a later save works. `hugeBytes`: size of the largest case.
Report corruptPreferencesCheck(std::size_t hugeBytes);

}  // namespace vidaroradi::reliability
