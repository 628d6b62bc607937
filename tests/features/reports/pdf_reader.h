#pragma once

// Reads a produced PDF back the way a viewer does: pages, their size, their text, the fonts.

#include <string>
#include <vector>

namespace vidaroradi::testing {

struct PdfFont {
  std::string name;  // with the subset prefix removed ("NotoSans-Bold")
  bool embedded = false;
};

struct PdfPage {
  double width = 0;
  double height = 0;
  std::string text;  // line by line from the top, blanks between words and table cells
};

struct PdfContents {
  std::vector<PdfPage> pages;
  std::vector<PdfFont> fonts;

  // All pages' text with every run of white space made one blank, for matching phrases
  // regardless of how the text was broken into lines.
  std::string flatText() const;
};

// Throws std::runtime_error with poppler's message when the bytes are not a readable PDF.
PdfContents readPdf(const std::vector<unsigned char>& pdf);

// The text with every run of white space made one blank.
std::string flatten(const std::string& text);

}  // namespace vidaroradi::testing
