#pragma once

// Reading the rows whose column holds one of many ids, as few statements as the engine's
// limit on bound parameters allows.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/database/database.h"

namespace vidaroradi::data {

// Well below SQLite's default limit of 999 bound parameters per statement.
inline constexpr std::size_t kIdsPerStatement = 500;

inline std::string placeholders(std::size_t count) {
  std::string marks;
  marks.reserve(count * 2);
  for (std::size_t i = 0; i < count; ++i) marks += i == 0 ? "?" : ",?";
  return marks;
}

// The rows whose `column` holds one of the ids, in the order the database returns them
// (one statement per chunk of ids; no statement at all for no ids).
template <class Row>
std::vector<Row> selectWhereIn(const ReadContext& context, std::string_view column,
                               const std::vector<std::int64_t>& ids) {
  std::vector<Row> rows;
  const TableSchema& schema = tableSchema<Row>();
  const std::string head = "SELECT " + schema.selectList() + " FROM \"" +
                           std::string(schema.name) + "\" WHERE \"" + std::string(column) +
                           "\" IN (";
  for (std::size_t start = 0; start < ids.size(); start += kIdsPerStatement) {
    const std::size_t count = std::min(kIdsPerStatement, ids.size() - start);
    Statement statement = context.connection().prepare(head + placeholders(count) + ")");
    for (std::size_t i = 0; i < count; ++i) {
      statement.bind(static_cast<int>(i + 1), ids[start + i]);
    }
    while (statement.step()) rows.push_back(Row::read(statement));
  }
  return rows;
}

}  // namespace vidaroradi::data
