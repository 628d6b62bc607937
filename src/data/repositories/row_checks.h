#pragma once

// Checks that a change makes inside its transaction on the rows it names. The class of a row
// is looked up before the transaction starts, so a row can vanish in between (deleted by a
// change queued earlier); and ids handed in from outside can name a row of another class,
// whose change would then bypass that class's own checkpoint.

#include <cstdint>

#include "data/database/database.h"
#include "data/repositories/repository_support.h"

namespace vidaroradi::data {

// The row with this id; NoSuchElementError when there is none.
template <class Row>
Row requireById(const ReadContext& context, std::int64_t id) {
  auto row = context.findById<Row>(id);
  if (!row) throw NoSuchElementError::row(tableSchema<Row>().name, id);
  return *row;
}

// Updates the row with this id; NoSuchElementError when there is none (instead of changing
// nothing and succeeding).
template <class Patch>
void updateExisting(WriteContext& context, std::int64_t id, const Patch& patch) {
  if (context.updateById(id, patch) == 0) {
    throw NoSuchElementError::row(tableSchema<typename Patch::Row>().name, id);
  }
}

// Deletes the row with this id; NoSuchElementError when there is none.
template <class Row>
void removeExisting(WriteContext& context, std::int64_t id) {
  if (context.removeById<Row>(id) == 0) throw NoSuchElementError::row(tableSchema<Row>().name, id);
}

// The student or subject must exist (NoSuchElementError) and belong to the class
// (std::invalid_argument naming the argument).
void requireStudentOfClass(const ReadContext& context, std::int64_t studentId,
                           std::int64_t classId);
void requireSubjectOfClass(const ReadContext& context, std::int64_t subjectId,
                           std::int64_t classId);

}  // namespace vidaroradi::data
