/*
 * Reads PDF bytes back with poppler's GLib API into per-page sizes and text, plus the fonts the
 * document uses. readPdf loads the document, asks pageTextByRows for each page's text in order,
 * then scans fonts over all pages. pageTextByRows drops poppler's reading order and rebuilds rows
 * from glyph rectangles. flatten and flatText then collapse white space so tests can match phrases
 * whatever the line breaks. Every poppler and GLib object is released before returning, and a
 * document that cannot be loaded throws instead.
 */
#include "features/reports/pdf_reader.h"

#include <poppler.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

namespace vidaroradi::testing {
namespace {

// One character's UTF-8 text with its layout rectangle, so glyphs can be regrouped purely by
// position.
struct Glyph {
  PopplerRectangle box;
  std::string text;
};

// The page's text line by line from top to bottom, each line left to right, with a blank
// wherever glyphs stand apart (between table cells). Poppler's own reading order splits a
// table into blocks of columns; a report is read by rows.
std::string pageTextByRows(PopplerPage* page) {
  char* text = poppler_page_get_text(page);
  PopplerRectangle* boxes = nullptr;
  guint boxCount = 0;
  std::vector<Glyph> glyphs;
  // The layout gives one rectangle per character of the page text, so text and boxes are walked in
  // step; the loop stops at whichever runs out first.
  if (text && poppler_page_get_text_layout(page, &boxes, &boxCount)) {
    const char* c = text;
    for (guint i = 0; i < boxCount && *c; ++i) {
      const char* next = g_utf8_next_char(c);
      std::string glyph(c, next);
      // Newlines and blanks still use up a box, since i advances, but are not kept; spacing is
      // rebuilt from the gaps between boxes below.
      if (glyph != "\n" && glyph != " ") glyphs.push_back({boxes[i], std::move(glyph)});
      c = next;
    }
  }
  // Both are freed whether or not the layout call succeeded.
  g_free(boxes);
  g_free(text);

  // A stable sort keeps poppler's order among glyphs with equal tops.
  std::stable_sort(glyphs.begin(), glyphs.end(),
                   [](const Glyph& a, const Glyph& b) { return a.box.y1 < b.box.y1; });
  std::vector<std::vector<Glyph>> lines;
  for (auto& glyph : glyphs) {
    // A glyph belongs to the current line while its top is within 2 points of the line's first
    // glyph: tops 100.0, 101.5 and 103.5 give two lines, because 103.5 is 3.5 from 100.0.
    // Comparing with the first glyph stops a slowly sloping run from drifting into one line.
    if (lines.empty() || std::abs(glyph.box.y1 - lines.back().front().box.y1) > 2) {
      lines.emplace_back();
    }
    lines.back().push_back(std::move(glyph));
  }
  std::string result;
  for (auto& line : lines) {
    std::stable_sort(line.begin(), line.end(),
                     [](const Glyph& a, const Glyph& b) { return a.box.x1 < b.box.x1; });
    for (std::size_t i = 0; i < line.size(); ++i) {
      // A gap of more than 1 point becomes one blank: a right edge at 50.0 followed by a left edge
      // at 52.5 gives a blank, one at 50.8 does not.
      if (i > 0 && line[i].box.x1 - line[i - 1].box.x2 > 1.0) result += ' ';
      result += line[i].text;
    }
    result += '\n';
  }
  return result;
}

}  // namespace

// Leading white space vanishes because flat is still empty, and trailing white space never appears
// because a blank is only written before a following character: "  a \n b " becomes "a b".
std::string flatten(const std::string& text) {
  std::string flat;
  bool blank = false;
  for (const char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      blank = true;
      continue;
    }
    if (blank && !flat.empty()) flat += ' ';
    blank = false;
    flat += c;
  }
  return flat;
}

// The newline after each page keeps the last word of one page apart from the first word of the
// next.
std::string PdfContents::flatText() const {
  std::string all;
  for (const auto& page : pages) all += page.text + "\n";
  return flatten(all);
}

PdfContents readPdf(const std::vector<unsigned char>& pdf) {
  GBytes* bytes = g_bytes_new(pdf.data(), pdf.size());
  GError* error = nullptr;
  PopplerDocument* document = poppler_document_new_from_bytes(bytes, nullptr, &error);
  g_bytes_unref(bytes);
  if (!document) {
    // The error can be null even when loading failed, hence the fallback text.
    const std::string message = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    throw std::runtime_error("Not a readable PDF: " + message);
  }
  PdfContents contents;
  const int pageCount = poppler_document_get_n_pages(document);
  for (int i = 0; i < pageCount; ++i) {
    PopplerPage* page = poppler_document_get_page(document, i);
    PdfPage read;
    // Sizes come in PDF points.
    poppler_page_get_size(page, &read.width, &read.height);
    read.text = pageTextByRows(page);
    g_object_unref(page);
    contents.pages.push_back(std::move(read));
  }
  PopplerFontInfo* info = poppler_font_info_new(document);
  PopplerFontsIter* iter = nullptr;
  // When the scan finds no fonts, iter stays null and the list is left empty.
  if (poppler_font_info_scan(info, pageCount, &iter) && iter) {
    do {
      // A font without a name is stored as an empty string.
      std::string name = poppler_fonts_iter_get_name(iter) ? poppler_fonts_iter_get_name(iter) : "";
      // A subset is named "ABCDEF+Font".
      if (const auto plus = name.find('+'); plus == 6) name.erase(0, plus + 1);
      // "ABCDEF+NotoSans-Bold" is stored as "NotoSans-Bold", while a '+' at any other index leaves
      // the name whole; the gboolean is turned into a bool by comparing with FALSE.
      contents.fonts.push_back({name, poppler_fonts_iter_is_embedded(iter) != FALSE});
    } while (poppler_fonts_iter_next(iter));
    poppler_fonts_iter_free(iter);
  }
  g_object_unref(info);
  g_object_unref(document);
  return contents;
}

}  // namespace vidaroradi::testing
