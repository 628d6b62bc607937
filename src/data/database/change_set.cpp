/*
 * Records which tables a transaction changed and how, as a bit mask of ChangeKind values per
 * table, optionally narrowed to a set of scope ids. A table with an entry in kinds_ but none in
 * scopes_ counts as changed anywhere. record makes a table unscoped for good, while recordScoped
 * adds scopes only to a table that is new or still scoped. widened follows the foreign-key
 * cascades so that a deletion also marks every table that loses rows with it.
 */
#include "data/database/change_set.h"

#include <array>
#include <utility>

#include "data/database/tables.h"

namespace vidaroradi::data {

namespace {

// Which tables lose rows when rows of a table are deleted (the foreign keys' cascades).
const std::array<std::pair<std::string_view, std::string_view>, 11> kCascades{{
    {tables::schoolClasses, tables::students},
    {tables::schoolClasses, tables::subjects},
    {tables::subjects, tables::tracks},
    {tables::subjects, tables::termGrades},
    {tables::tracks, tables::exams},
    {tables::exams, tables::gradeEntries},
    {tables::students, tables::gradeEntries},
    {tables::students, tables::termGrades},
    {tables::subjects, tables::lessons},
    {tables::lessons, tables::lessonEntries},
    {tables::students, tables::lessonEntries},
}};

}  // namespace

// Erasing the scopes widens the table to changed anywhere, and later recordScoped calls cannot
// narrow it again.
void ChangeSet::record(std::string_view table, ChangeKind kind) {
  auto found = kinds_.find(table);
  if (found == kinds_.end()) found = kinds_.emplace(std::string(table), 0u).first;
  found->second |= static_cast<unsigned>(kind);
  if (auto scoped = scopes_.find(table); scoped != scopes_.end()) scopes_.erase(scoped);
}

// A new table starts scoped with just this scope; an existing unscoped table only gains the kind
// bit.
void ChangeSet::recordScoped(std::string_view table, ChangeKind kind, std::int64_t scope) {
  auto found = kinds_.find(table);
  if (found == kinds_.end()) {
    kinds_.emplace(std::string(table), static_cast<unsigned>(kind));
    scopes_[std::string(table)].insert(scope);
    return;
  }
  found->second |= static_cast<unsigned>(kind);
  if (auto scoped = scopes_.find(table); scoped != scopes_.end()) scoped->second.insert(scope);
}

// Unscoped tables of the other set are recorded whole; scoped ones are replayed scope by scope,
// each call OR-ing in the same kinds.
void ChangeSet::merge(const ChangeSet& other) {
  for (const auto& [table, kinds] : other.kinds_) {
    const std::set<std::int64_t>* theirs = other.scopes(table);
    if (!theirs) {
      record(table, static_cast<ChangeKind>(kinds));
      continue;
    }
    for (std::int64_t scope : *theirs) recordScoped(table, static_cast<ChangeKind>(kinds), scope);
  }
}

// Null means the table is unscoped or not recorded at all.
const std::set<std::int64_t>* ChangeSet::scopes(std::string_view table) const {
  auto found = scopes_.find(table);
  return found == scopes_.end() ? nullptr : &found->second;
}

// The kind is tested as a bit, so a table recorded with several kinds answers for each of them.
bool ChangeSet::contains(std::string_view table, ChangeKind kind) const {
  auto found = kinds_.find(table);
  return found != kinds_.end() && (found->second & static_cast<unsigned>(kind)) != 0;
}

std::vector<std::string> ChangeSet::tables() const {
  std::vector<std::string> names;
  for (const auto& entry : kinds_) names.push_back(entry.first);
  return names;
}

// Repeats passes until one adds nothing, since cascades chain. With only schoolClasses removed,
// the parent-first order marks students, subjects, tracks, termGrades, exams, gradeEntries,
// lessons and lessonEntries in the first pass, and the second pass ends the loop.
ChangeSet ChangeSet::widened() const {
  ChangeSet result = *this;
  bool grew = true;
  while (grew) {
    grew = false;
    for (const auto& [parent, child] : kCascades) {
      // A cascade removes rows of any parent: a child table with only scoped changes so far
      // has changed anywhere now.
      if (result.contains(parent, ChangeKind::remove) &&
          (!result.contains(child, ChangeKind::remove) || result.scopes(child))) {
        // record also drops the child's scopes, so the condition above is false for it in later
        // passes, and the loop ends.
        result.record(child, ChangeKind::remove);
        grew = true;
      }
    }
  }
  return result;
}

}  // namespace vidaroradi::data
