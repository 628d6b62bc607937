#include "data/student_order.h"

#include <algorithm>
#include <string>
#include <utility>

#include "data/text_order.h"

namespace vidaroradi::data {

void sortByName(std::vector<Student>& students) {
  struct Keyed {
    std::u16string last;
    std::u16string first;
    std::size_t index;
  };
  std::vector<Keyed> keys;
  keys.reserve(students.size());
  for (std::size_t i = 0; i < students.size(); ++i) {
    keys.push_back({utf16Units(lowerCase(students[i].lastName)),
                    utf16Units(lowerCase(students[i].firstName)), i});
  }
  std::stable_sort(keys.begin(), keys.end(), [](const Keyed& a, const Keyed& b) {
    if (int byLast = a.last.compare(b.last); byLast != 0) return byLast < 0;
    return a.first < b.first;
  });
  std::vector<Student> sorted;
  sorted.reserve(students.size());
  for (const Keyed& key : keys) sorted.push_back(std::move(students[key.index]));
  students = std::move(sorted);
}

}  // namespace vidaroradi::data
