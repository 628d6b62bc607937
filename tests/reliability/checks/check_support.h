#pragma once

// Helpers shared by the reliability checks: scratch directories, file bytes and digests,
// sample databases, row dumps for comparing data, and running a piece of work in a child
// process so that a crash or a kill is observed from outside.
//
// The checks are plain functions parametrised by how many runs they make: the unit tests
// call them with small counts, tools/reliability with the long ones. They never use the
// test framework; they return a report whose `failures` list says what went wrong.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vidaroradi::reliability {

// What a check found: named figures in the order measured, and one line per fault.
struct Report {
  explicit Report(std::string checkName) : name(std::move(checkName)) {}
  std::string name;
  std::vector<std::pair<std::string, std::string>> figures;
  std::vector<std::string> failures;

  void figure(const std::string& label, const std::string& value) {
    figures.emplace_back(label, value);
  }
  void figure(const std::string& label, double value);
  void fail(const std::string& what) { failures.push_back(what); }
  bool passed() const { return failures.empty(); }
  // Figures and failures, one per line.
  std::string text() const;
};

// A fresh directory below `parent` (the system's temporary directory by default), removed
// with its content on destruction.
class ScratchDir {
 public:
  explicit ScratchDir(const std::filesystem::path& parent = {});
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::string readBytes(const std::filesystem::path& file);
void writeBytes(const std::filesystem::path& file, const std::string& bytes);
std::string sha256(const std::string& bytes);
// Number of times `needle` occurs in the file (0 for a missing file).
std::size_t countOccurrences(const std::filesystem::path& file, const std::string& needle);

// A database file with a few classes, students, subjects, tracks, exams and grades, written
// through the program's own database (so with its schema and settings). `key` none: plain.
// `canary`, when given, is the last name of one student.
void createSampleDatabase(const std::filesystem::path& file, const std::optional<std::string>& key,
                          const std::string& canary = {});

// Every row of the nine tables and user_version as text, in a fixed order; throws when the
// file does not open with the key (none: plain).
std::string dumpRows(const std::filesystem::path& file, const std::optional<std::string>& key);

// Whether the file opens with the key through the program's own checks (every table read).
bool opensWith(const std::filesystem::path& file, const std::optional<std::string>& key);

// The outcome of work run in a child process.
struct ChildOutcome {
  bool exited = false;  // ended through _exit
  int exitCode = -1;
  int signal = 0;  // the signal that ended it, if any
  bool timedOut = false;
  bool crashed() const { return signal != 0 && !timedOut; }
};

// Forks; the child runs `work` and ends with its return value (an escaping exception: 70).
// The parent waits up to `timeout` (then kills the child with SIGKILL).
ChildOutcome runInChild(const std::function<int()>& work, std::chrono::milliseconds timeout);

std::string formatDouble(double value, int decimals = 1);

}  // namespace vidaroradi::reliability
