// The part of each name that tells it apart from the others of its list.

#include <gtest/gtest.h>

#include "app/views/distinguishing_prefix.h"

namespace vidaroradi::app {
namespace {

struct Case {
  const char* what;
  std::vector<std::string> names;
  std::vector<std::string> prefixes;
};

TEST(DistinguishingPrefixes, EachNameNeedsTheStartNoOtherNameShares) {
  const Case cases[] = {
      {"one family",
       {"Dietrich, Clara", "Dietrich, Jürgen", "Dietrich, Luca", "Dietrich, Selin",
        "Dietrich, Özlem", "Fischer, Jonas"},
       {"Dietrich, C", "Dietrich, J", "Dietrich, L", "Dietrich, S", "Dietrich, Ö", "F"}},
      {"an umlaut is one character, not two bytes",
       {"Müller, Anna", "Mörike, Ben"}, {"Mü", "Mö"}},
      {"a letter with a combining accent stays whole",
       {"Rene\xcc\x81, Ada", "Rene, Ada"}, {"Rene\xcc\x81", "Rene,"}},
      {"a name another one begins with, and a name twice, are needed whole",
       {"Lorenz, Mats", "Lorenz, Matsumi", "Kraus, Levin", "Kraus, Levin"},
       {"Lorenz, Mats", "Lorenz, Matsu", "Kraus, Levin", "Kraus, Levin"}},
      {"a single name needs one character", {"Abel, Ben"}, {"A"}},
      {"no names", {}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(distinguishingPrefixes(c.names), c.prefixes) << c.what;
  }
}

}  // namespace
}  // namespace vidaroradi::app
