#pragma once

// Which tables a write changed, and how; for the leaf tables also which parents' rows, when
// the write knew (an exam's grade entries, a subject's term grades), so that a reader can
// re-read just those.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vidaroradi::data {

enum class ChangeKind : unsigned { insert = 1, update = 2, remove = 4 };

class ChangeSet {
 public:
  // A change anywhere in the table.
  void record(std::string_view table, ChangeKind kind);
  // A change of rows that all belong to one parent (the scope). Once a table has a change
  // anywhere, its scopes no longer matter.
  void recordScoped(std::string_view table, ChangeKind kind, std::int64_t scope);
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
  // The parents whose rows of the table changed; none when the table changed anywhere (or
  // not at all).
  const std::set<std::int64_t>* scopes(std::string_view table) const;

  // Deletions count also as deletions in the tables that lose rows through ON DELETE
  // CASCADE, applied until nothing new is added: a deleted class reports its students,
  // subjects, tracks, exams, grade entries and term grades.
  ChangeSet widened() const;

  bool operator==(const ChangeSet&) const = default;

 private:
  std::map<std::string, unsigned, std::less<>> kinds_;
  // Only for tables whose every change so far was scoped.
  std::map<std::string, std::set<std::int64_t>, std::less<>> scopes_;
};

}  // namespace vidaroradi::data
