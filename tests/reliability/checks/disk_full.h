#pragma once

// Running out of space in the middle of a write, a password change, a preference save and
// (with a backup service) an export: the failure reaches the caller as an error and the
// files that were there stay byte for byte as they were.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "reliability/checks/check_support.h"

namespace vidaroradi::reliability {

// One operation against a data directory, run in a child process once the space is short.
// It returns normally when the operation reported its failure as expected and throws (or
// returns false) when the operation claimed success.
struct DiskFullCase {
  std::string name;
  // Prepares the directory (runs with space to spare).
  std::function<void(const std::filesystem::path& dir)> prepare;
  // The files that must stay byte-identical.
  std::vector<std::string> keptFiles;
  // Whether "vidaroradi.sqlite" must afterwards open with this key (none: plain) and hold
  // the rows it held before.
  bool checkDatabase = false;
  std::optional<std::string> key = std::nullopt;
  // Bytes a file may still grow to (RLIMIT_FSIZE) or free bytes left (small file system).
  std::uint64_t allowance;
  // `restoreSpace` lifts the shortage (for work after the failure).
  std::function<bool(const std::filesystem::path& dir, const std::function<void()>& restoreSpace)>
      operation;
  // Runs afterwards in the parent; a text names a fault.
  std::function<std::string(const std::filesystem::path& dir)> verify = {};
};

// The database, password, preference and backup export cases; more can be appended by the
// caller.
std::vector<DiskFullCase> standardDiskFullCases();

// `smallFileSystem` empty: each case runs with RLIMIT_FSIZE (SIGXFSZ ignored), so no file may
// grow past the allowance; this runs anywhere. Otherwise it is the mount point of a small
// file system that is filled up to the allowance before each case.
Report diskFullCheck(const std::vector<DiskFullCase>& cases,
                     const std::filesystem::path& smallFileSystem = {});

}  // namespace vidaroradi::reliability
