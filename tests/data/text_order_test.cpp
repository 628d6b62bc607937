// German dictionary order of names (DIN 5007, variant 1), as on a school's class list.

#include "data/text_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vidaroradi::data {
namespace {

// Each row names two texts in the order compareGerman must give them; why names the rule the row
// checks and is printed only when an expectation fails.
struct Pair {
  const char* before;
  const char* after;
  const char* why;
};

TEST(GermanOrder, SortsLikeAClassList) {
  const std::vector<Pair> pairs = {
      {"Böhm", "Braun", "ö as o"},
      {"Ähm", "Ahrens", "ä as a"},
      {"Adler", "Ärger", "ä as a, not after z"},
      {"Otto", "Özdemir", "ö as o"},
      {"Özdemir", "Peters", "ö before p"},
      {"Mueller", "Müller", "ü as u, not ue"},
      {"Müller", "Mulzer", "ü as u"},
      {"Straub", "Strauß", "ß as ss"},
      {"Strauß", "Strausz", "ß as ss, not after z"},
      {"Strauss", "Strauß", "equal as ss: the exact text decides"},
      {"adler", "Bauer", "case ignored"},
      {"Zander", "zeller", "case ignored"},
      {"Abel", "abel", "equal but for case: the exact text decides"},
      {"abel", "Äbel", "equal but for the umlaut: the exact text decides"},
      {"Vogel", "von Arnim", "\"von\" sorts under v"},
      {"von Arnim", "Vonhoff", "a blank before a letter"},
      {"von Arnim", "Wagner", "\"von\" sorts under v, case ignored"},
      {"Dietrich", "Dietrich-Berg", "a prefix first"},
  };
  // Each pair is checked three ways: compareGerman with the arguments in both orders, so the
  // result flips sign, and GermanOrderKey's operator<, so the key agrees with the direct
  // comparison.
  for (const auto& pair : pairs) {
    EXPECT_LT(compareGerman(pair.before, pair.after), 0)
        << pair.before << " before " << pair.after << " (" << pair.why << ")";
    EXPECT_GT(compareGerman(pair.after, pair.before), 0) << pair.why;
    EXPECT_LT(GermanOrderKey(pair.before), GermanOrderKey(pair.after)) << pair.why;
  }
  // Equal texts, even two empty ones, compare as zero, and the empty text sorts before any letter.
  EXPECT_EQ(compareGerman("Weiß", "Weiß"), 0);
  EXPECT_EQ(compareGerman("", ""), 0);
  EXPECT_LT(compareGerman("", "a"), 0);
  // Invalid UTF-8 still has a place.
  EXPECT_NE(compareGerman("\xff\xfe", "a"), 0);
}

// Last and first name: both in dictionary order before any exact text counts.
TEST(GermanOrder, ComparesLastThenFirstNameAsAClassListDoes) {
  struct Name {
    std::string last;
    std::string first;
  };
  std::vector<Name> names = {{"Dietrich", "Selin"}, {"Muller", "Zoe"},   {"Dietrich", "Özlem"},
                             {"Müller", "Anna"},    {"Braun", "Tim"},    {"Böhm", "Lea"},
                             {"müller", "Anna"},    {"von Berg", "Ida"}, {"Vogt", "Jan"}};
  // The key holds last and first name, so a tie between last names in dictionary order is broken
  // by the first name before any exact-text difference counts. That puts "Muller, Zoe" after
  // "Müller, Anna", because Anna sorts before Zoe.
  sortInGermanOrder(names, [](const Name& n) { return GermanOrderKey({n.last, n.first}); });
  std::vector<std::string> shown;
  for (const auto& n : names) shown.push_back(n.last + ", " + n.first);
  EXPECT_EQ(shown, (std::vector<std::string>{"Böhm, Lea", "Braun, Tim", "Dietrich, Özlem",
                                             "Dietrich, Selin", "Müller, Anna", "müller, Anna",
                                             "Muller, Zoe", "Vogt, Jan", "von Berg, Ida"}));
}

// Rows with equal keys keep their input order, so the two "a" rows stay 2 then 4 and the "b" rows
// 1 then 3.
TEST(GermanOrder, KeepsTheOrderOfRowsWithTheSameTexts) {
  std::vector<std::pair<std::string, int>> rows = {{"b", 1}, {"a", 2}, {"b", 3}, {"a", 4}};
  sortInGermanOrder(rows, [](const auto& row) { return GermanOrderKey(row.first); });
  EXPECT_EQ(rows, (std::vector<std::pair<std::string, int>>{{"a", 2}, {"a", 4}, {"b", 1}, {"b", 3}}));
}

}  // namespace
}  // namespace vidaroradi::data
