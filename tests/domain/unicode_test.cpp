// Names as typed: white space and zero-width characters are trimmed like blanks at both ends;
// control characters are found wherever they are.

#include "domain/unicode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vidaroradi::domain {
namespace {

TEST(TrimBlank, ZeroWidthCharactersAtTheEndsGoLikeBlanks) {
  const std::pair<std::string, std::string> cases[] = {
      {"\u200B\u200B", ""},                      // zero-width spaces only
      {"\uFEFF\u2060\u200D\u200C", ""},          // byte order mark, joiners
      {" \u200E7b\u200F ", "7b"},                // direction marks around a name
      {"\u00A0\u200BAnna\u200B\u202F", "Anna"},  // mixed with no-break spaces
      {"Zo\u200Be", "Zo\u200Be"},                // inside a name it stays
      {"\xFF", "\xFF"},                          // invalid UTF-8 counts as text
      {"", ""}};
  for (const auto& [text, trimmed] : cases) {
    EXPECT_EQ(trimBlank(text), trimmed) << text;
  }
  EXPECT_EQ(trimWhiteSpace("\u200B7b"), "\u200B7b") << "white space trimming alone keeps them";
}

TEST(HasControlCharacter, C0DeleteAndC1Anywhere) {
  for (const std::string& text :
       std::vector<std::string>{"\x01", "7\tb", "Anna\n", std::string("A\0B", 3), "x\x7F",
                                "\u0085", "\u009F Meier"}) {
    EXPECT_TRUE(hasControlCharacter(text)) << text;
  }
  for (const char* text : {"7b", "Jürgen Weiß", "\u200B", "\u00A0", "\xFF", ""}) {
    EXPECT_FALSE(hasControlCharacter(text)) << text;
  }
}

}  // namespace
}  // namespace vidaroradi::domain
