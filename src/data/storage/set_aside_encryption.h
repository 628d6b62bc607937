#pragma once

// Encrypting the databases set aside under "replaced" together with the data, so that a
// password leaves no plain copy behind, and so that neither a full disk nor a kill at any
// moment loses one:
//   1. prepare: a marker file in the data directory names the damaged set-aside databases
//      the teacher agreed to lose; every other plain one gets an encrypted copy beside it
//      ("….encrypting"), flushed. A failure removes the copies and the marker: nothing changed.
//   2. the data themselves are encrypted (their rename is the point of no return);
//   3. commit: each copy is renamed over its plain original, the named damaged ones are
//      deleted, the marker goes.
// The next opening finishes (the data are encrypted) or undoes (they are not) a change that
// was cut short: recoverInterruptedPasswordChange.

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/storage/app_paths.h"

namespace vidaroradi::data {

// A plain database under "replaced", and why it cannot be encrypted, if it cannot.
struct SetAsideDatabase {
  enum class Damage { none, unreadable, foreign, newerVersion };
  std::filesystem::path file;
  Damage damage = Damage::none;
  bool operator==(const SetAsideDatabase&) const = default;
};

// The plain databases under "replaced", each opened read-only and checked as every opening
// checks a file. Only a file that cannot be read as a database (damaged pages, not a
// database) or holds what the program never writes counts as damaged; any other failure
// (permissions, say) counts as none, so that preparing fails on it and nothing is deleted.
std::vector<SetAsideDatabase> inspectSetAsideDatabases(const AppPaths& paths);

// Step 1. `deleteDamaged`: the files to delete at commit instead of encrypting them. Throws
// (std::system_error, SqliteError) when a copy cannot be made, after removing every copy and
// the marker.
void prepareSetAsideEncryption(const AppPaths& paths, const std::string& key,
                               const std::vector<std::filesystem::path>& deleteDamaged);
// Step 3. Throws when a rename fails; the marker then stays for the next opening.
void commitSetAsideEncryption(const AppPaths& paths);
// Undoes step 1 (the data were not encrypted). Failures are ignored.
void abandonSetAsideEncryption(const AppPaths& paths);

// At start-up, before the database is opened: plain copies beside an encrypted database
// (what an interrupted re-encryption leaves, "….rekey", never the only copy of the data) are
// removed, and an interrupted set-aside encryption is committed when the database is
// encrypted and abandoned otherwise.
void recoverInterruptedPasswordChange(const AppPaths& paths);

// Whether the failure is a full disk (or a quota, or a file size limit).
bool isDiskFullError(std::exception_ptr failure);

}  // namespace vidaroradi::data
