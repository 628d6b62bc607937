/*
 * Sorts students by a key of last name then first name, compared field by field.
 */
#include "data/student_order.h"

#include "data/text_order.h"

namespace vidaroradi::data {

void sortByName(std::vector<Student>& students) {
  sortInGermanOrder(students, [](const Student& s) {
    return GermanOrderKey({s.lastName, s.firstName});
  });
}

}  // namespace vidaroradi::data
