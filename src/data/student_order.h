#pragma once

#include <vector>

#include "data/database/tables.h"

namespace vidaroradi::data {

// The order of every student list: lower-cased last name, then first name, compared by
// UTF-16 code units (text_order.h); equal names keep their order.
void sortByName(std::vector<Student>& students);

}  // namespace vidaroradi::data
