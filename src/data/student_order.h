#pragma once

#include <vector>

#include "data/database/tables.h"

namespace vidaroradi::data {

// The order of every student list: last name, then first name, in German dictionary order
// (text_order.h); equal names keep their order.
void sortByName(std::vector<Student>& students);

}  // namespace vidaroradi::data
