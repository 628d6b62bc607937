#pragma once

// Which tables a write changed, and how.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vidaroradi::data {

enum class ChangeKind : unsigned { insert = 1, update = 2, remove = 4 };

class ChangeSet {
 public:
  void record(std::string_view table, ChangeKind kind);
  void merge(const ChangeSet& other);

  bool empty() const { return kinds_.empty(); }
  bool contains(std::string_view table) const { return kinds_.count(table) != 0; }
  bool contains(std::string_view table, ChangeKind kind) const;
  template <class Range>
  bool touchesAny(const Range& tables) const {
    for (const auto& table : tables) {
      if (contains(table)) return true;
    }
    return false;
  }
  // The changed tables, sorted by name.
  std::vector<std::string> tables() const;

  // Deletions count also as deletions in the tables that lose rows through ON DELETE
  // CASCADE, applied until nothing new is added: a deleted class reports its students,
  // subjects, tracks, exams, grade entries and term grades.
  ChangeSet widened() const;

  bool operator==(const ChangeSet&) const = default;

 private:
  std::map<std::string, unsigned, std::less<>> kinds_;
};

}  // namespace vidaroradi::data
