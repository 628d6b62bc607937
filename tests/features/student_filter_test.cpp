// The students tab's filter: every typed word in a name, case and accents ignored.

#include <gtest/gtest.h>

#include "features/students/student_filter.h"

namespace vidaroradi::features {
namespace {

TEST(StudentFilter, FoldsAccentsToTheirLetter) {
  const data::Student mueller{.firstName = "Jürgen", .lastName = "Müller"};
  const std::pair<const char*, bool> cases[] = {
      {"muller", true},   {"MÜLLER", true},  {"jurgen muller", true}, {"Muller J", true},
      {"", true},         {"mueller", false}, {"mullers", false},      {"anna", false},
  };
  for (const auto& [filter, matches] : cases) {
    EXPECT_EQ(matchesStudentFilter(mueller, filter), matches) << filter;
  }
  const data::Student celik{.firstName = "Özlem", .lastName = "Çelik"};
  EXPECT_TRUE(matchesStudentFilter(celik, "celik ozlem"));
}

}  // namespace
}  // namespace vidaroradi::features
