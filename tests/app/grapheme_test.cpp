// The collapsed sidebar shows the first three characters of a class name as a user sees them.

#include <gtest/gtest.h>

#include "app/grapheme.h"

namespace vidaroradi::app {
namespace {

TEST(LeadingCharacters, CutsAfterWholeUserPerceivedCharacters) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"7b", "7b"},
      {"", ""},
      {"Mathe", "Mat"},
      {"Äpfel", "Äpf"},
      // e + combining acute accent is one character.
      {"e\u0301tude", "e\u0301tu"},
      // A family emoji joined by zero-width joiners is one character.
      {"\U0001F469\u200D\U0001F469\u200D\U0001F467abc", "\U0001F469\u200D\U0001F469\u200D\U0001F467ab"},
      // A flag of two regional indicators is one character.
      {"\U0001F1E9\U0001F1EA10a", "\U0001F1E9\U0001F1EA10"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(leadingCharacters(c.text, 3), c.expected) << c.text;
  }
}

}  // namespace
}  // namespace vidaroradi::app
