/*
 * Renders report documents and slip sheets as A4 PDFs into a byte vector using cairo and Pango.
 * writeWith streams a PDF surface into memory, creates a PageFlow that owns the cairo context and
 * a Pango context limited to the two report fonts, runs a writer, then finishes the surface and
 * checks its status. PageFlow tracks a frame and a y position and starts new pages; DocumentWriter
 * walks paragraphs, spaces and tables; TableWriter splits the column widths by share and repeats
 * the header after every page break. writeSlips measures all slips, gives each the tallest one's
 * height and stacks as many as fit on each page.
 */
#include "features/reports/pdf_writer.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace vidaroradi::features {
namespace {

// Paddings and widths are in points, the PDF's unit.
constexpr double cellPaddingX = 4;
constexpr double cellPaddingY = 3;
constexpr double ruleWidth = 0.5;
// Grey levels are used as equal cairo RGB components, so 0 is black and 1 is white.
constexpr Grey ruleColor{0.8};
constexpr Grey headerShade{0.92};
constexpr Grey cutLineColor{0.55};
// The space between a slip's cut lines and its text.
constexpr double slipPadding = 14;
// Requested in every layout; the font configuration holds only the two report fonts, so Pango
// chooses among those.
constexpr const char* fontFamily = "Noto Sans";

// Deleter that calls a C release function, so C handles become unique_ptrs released at scope exit,
// also when an exception leaves a constructor halfway; unique_ptr never calls it on null.
template <class T, auto release>
struct Releaser {
  void operator()(T* p) const { release(p); }
};
template <class T, auto release>
using Owned = std::unique_ptr<T, Releaser<T, release>>;

using FontConfig = Owned<FcConfig, FcConfigDestroy>;
using Surface = Owned<cairo_surface_t, cairo_surface_destroy>;
using Cairo = Owned<cairo_t, cairo_destroy>;
using FontOptions = Owned<cairo_font_options_t, cairo_font_options_destroy>;
using FontDescription = Owned<PangoFontDescription, pango_font_description_free>;

// Release function for GObject-based handles such as the layout, font map and context.
template <class T>
void unrefObject(T* object) {
  g_object_unref(object);
}
template <class T>
using GObjectPtr = Owned<T, unrefObject<T>>;
using Layout = GObjectPtr<PangoLayout>;

// Turns any non-success cairo status into an exception carrying cairo's own text.
void check(cairo_status_t status) {
  if (status != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error(std::string("Cannot write the PDF: ") +
                             cairo_status_to_string(status));
  }
}

// Stream callback: closure is the vector given at surface creation, and each chunk is appended to
// it, so that vector must outlive the surface.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* bytes = static_cast<std::vector<unsigned char>*>(closure);
  bytes->insert(bytes->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// A font configuration that knows the two report fonts and nothing else, so that no
// system font can stand in for them.
FontConfig reportFontConfig(const ReportFonts& fonts) {
  // Starts from an empty configuration and adds the regular font and then the bold one; a file
  // that cannot be loaded throws with its path.
  FontConfig config(FcConfigCreate());
  if (!config) throw std::runtime_error("Cannot create a font configuration");
  for (const auto& file : {fonts.regular, fonts.bold}) {
    const auto path = file.string();
    if (!FcConfigAppFontAddFile(config.get(), reinterpret_cast<const FcChar8*>(path.c_str()))) {
      throw std::runtime_error("Cannot load font: " + path);
    }
  }
  return config;
}

// The rectangle that content is laid into: a page inside its margins, or one slip.
struct Frame {
  double left = 0;
  double top = 0;
  double width = 0;
  // bottom is an absolute y coordinate, not a height.
  double bottom = 0;
};

// Lays text out and draws it on the pages of one PDF.
class PageFlow {
 public:
  // The page frame sits inside the margin on left, top and right, and bottom is the page height
  // minus the margin.
  PageFlow(cairo_surface_t* surface, const ReportFonts& fonts, PageOrientation orientation)
      : cairo_(cairo_create(surface)) {
    const bool landscape = orientation == PageOrientation::landscape;
    pageWidth_ = landscape ? a4LongSide : a4ShortSide;
    const double pageHeight = landscape ? a4ShortSide : a4LongSide;
    page_ = {pageMargin, pageMargin, pageWidth_ - 2 * pageMargin, pageHeight - pageMargin};
    setFrame(page_);

    const FontConfig config = reportFontConfig(fonts);
    // Only an FT font map is a fontconfig map, and only that kind accepts the private
    // configuration set below.
    fontMap_.reset(pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT));
    if (!fontMap_ || !PANGO_IS_FC_FONT_MAP(fontMap_.get())) {
      throw std::runtime_error("Cannot create a font map");
    }
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap_.get()), config.get());
    // Sizes are points and the PDF's unit is the point.
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(fontMap_.get()), 72);
    // Layouts are made from this context, so they see only the fonts of this map.
    context_.reset(pango_font_map_create_context(fontMap_.get()));
    // Unhinted metrics: at 72 units per inch hinting would round every glyph advance to a
    // whole point.
    const FontOptions options(cairo_font_options_create());
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context_.get(), options.get());
    pango_context_set_round_glyph_positions(context_.get(), FALSE);
    // Brings the context in line with the cairo context's transform before any layout is made.
    pango_cairo_update_context(cairo_.get(), context_.get());
  }

  // The page inside its margins.
  const Frame& page() const { return page_; }
  double pageWidth() const { return pageWidth_; }
  // Lays the following content into the frame, from its top.
  void setFrame(const Frame& frame) {
    frame_ = frame;
    y_ = frame.top;
  }

  double contentWidth() const { return frame_.width; }
  double top() const { return frame_.top; }
  double bottom() const { return frame_.bottom; }
  double y() const { return y_; }
  // True at the frame's top, meaning nothing has yet been placed in the current page or frame.
  bool atTop() const { return y_ <= top(); }
  // Whether content of this height still fits on the current page.
  bool fits(double height) const { return y_ + height <= bottom() + 1e-6; }

  // Moves the drawing position down by the given height.
  void advance(double height) { y_ += height; }
  void newPage() {
    // y_ returns to the current frame's top, not the page's; writeSlips resets the frame itself
    // after each break.
    cairo_show_page(cairo_.get());
    y_ = top();
  }
  // Starts a new page unless the content fits or the page is still empty (content taller
  // than a page is drawn anyway rather than pushed on forever).
  void ensureRoom(double height) {
    // For example, a block taller than a page when y_ is already at the top is drawn where it is
    // instead of starting yet another page.
    if (!fits(height) && !atTop()) newPage();
  }

  Layout layout(const std::string& text, double size, bool bold, double width,
                ColumnAlignment alignment) const {
    Layout layout(pango_layout_new(context_.get()));
    const FontDescription font(pango_font_description_new());
    pango_font_description_set_family(font.get(), fontFamily);
    pango_font_description_set_weight(font.get(), bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // Point sizes become Pango units, rounded to the nearest unit.
    pango_font_description_set_size(font.get(), static_cast<int>(size * PANGO_SCALE + 0.5));
    pango_layout_set_font_description(layout.get(), font.get());
    // The width is held at 1 point or more, so a cell narrower than its padding still wraps
    // instead of getting a zero or negative Pango width.
    pango_layout_set_width(layout.get(), static_cast<int>(std::max(width, 1.0) * PANGO_SCALE));
    // Breaks at word boundaries, and inside a word only when a single word is wider than the line.
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    // Center is the only alignment passed on; every other value is laid out left.
    pango_layout_set_alignment(
        layout.get(), alignment == ColumnAlignment::center ? PANGO_ALIGN_CENTER : PANGO_ALIGN_LEFT);
    pango_layout_set_text(layout.get(), text.c_str(), static_cast<int>(text.size()));
    return layout;
  }

  // Returns the layout's full height in points, every wrapped line included.
  static double height(PangoLayout* layout) {
    int width = 0;
    int height = 0;
    pango_layout_get_size(layout, &width, &height);
    return static_cast<double>(height) / PANGO_SCALE;
  }

  // x and y are the top-left corner of the layout.
  void draw(PangoLayout* layout, double x, double y, Grey color) {
    cairo_set_source_rgb(cairo_.get(), color.level, color.level, color.level);
    cairo_move_to(cairo_.get(), x, y);
    pango_cairo_show_layout(cairo_.get(), layout);
  }

  // Fills the whole frame width starting at the frame's left edge.
  void fillBand(double y, double height, Grey color) {
    cairo_set_source_rgb(cairo_.get(), color.level, color.level, color.level);
    cairo_rectangle(cairo_.get(), left(), y, frame_.width, height);
    cairo_fill(cairo_.get());
  }

  void rule(double y) {
    cairo_set_source_rgb(cairo_.get(), ruleColor.level, ruleColor.level, ruleColor.level);
    cairo_set_line_width(cairo_.get(), ruleWidth);
    cairo_move_to(cairo_.get(), left(), y);
    cairo_line_to(cairo_.get(), left() + frame_.width, y);
    cairo_stroke(cairo_.get());
  }

  // A dashed line across the whole page width, to cut along.
  void cutLine(double y) {
    const double dashes[] = {4, 3};
    // save/restore keeps the dash pattern and colour from affecting later rules and text.
    cairo_save(cairo_.get());
    cairo_set_source_rgb(cairo_.get(), cutLineColor.level, cutLineColor.level, cutLineColor.level);
    cairo_set_line_width(cairo_.get(), ruleWidth);
    cairo_set_dash(cairo_.get(), dashes, 2, 0);
    // Runs from x 0 to the page width, ignoring frame and margins, so the cut goes edge to edge.
    cairo_move_to(cairo_.get(), 0, y);
    cairo_line_to(cairo_.get(), pageWidth_, y);
    cairo_stroke(cairo_.get());
    cairo_restore(cairo_.get());
  }

  double left() const { return frame_.left; }

  // cairo context errors are sticky, so one check here reports a failure in any earlier drawing
  // call.
  void finish() { check(cairo_status(cairo_.get())); }

 private:
  // Members are destroyed in reverse order: the Pango context first, then the font map, then the
  // cairo context.
  Cairo cairo_;
  GObjectPtr<PangoFontMap> fontMap_;
  GObjectPtr<PangoContext> context_;
  double pageWidth_ = 0;
  Frame page_;
  Frame frame_;
  double y_ = 0;
};

// One row of a table, laid out for the column widths.
struct TableRow {
  std::vector<Layout> cells;
  double height = 0;
};

class TableWriter {
 public:
  // Widths follow the shares, with negative shares counted as 0. For example, shares 2 and 1 over
  // a width of 300 give 200 and 100; if every share is 0, the columns get equal widths.
  TableWriter(PageFlow& flow, const Table& table) : flow_(flow), table_(table) {
    const double shares = std::accumulate(
        table.columns.begin(), table.columns.end(), 0.0,
        [](double sum, const TableColumn& column) { return sum + std::max(column.share, 0.0); });
    double x = flow.left();
    for (const auto& column : table.columns) {
      const double width = shares > 0 ? flow.contentWidth() * std::max(column.share, 0.0) / shares
                                      : flow.contentWidth() / table.columns.size();
      lefts_.push_back(x);
      widths_.push_back(width);
      x += width;
    }
    std::vector<std::string> headings;
    for (const auto& column : table.columns) headings.push_back(column.heading);
    // The header is laid out once and drawn again on every page the table reaches.
    header_ = layoutRow(headings, true);
  }

  // The height that must fit for the table to start on the current page.
  double leadHeight() {
    if (table_.rows.empty()) return header_.height;
    return header_.height + layoutRow(table_.rows.front(), false).height;
  }

  // The whole table's height when it does not break across pages.
  double height() {
    double total = header_.height;
    for (const auto& cells : table_.rows) total += layoutRow(cells, false).height;
    return total;
  }

  void write() {
    flow_.ensureRoom(leadHeight());
    drawRow(header_, true);
    for (const auto& cells : table_.rows) {
      const TableRow row = layoutRow(cells, false);
      // A row that does not fit goes to a new page under a repeated header; a row taller than a
      // page is still drawn there and runs past the bottom.
      if (!flow_.fits(row.height)) {
        flow_.newPage();
        drawRow(header_, true);
      }
      drawRow(row, false);
    }
  }

 private:
  // Missing texts become empty cells and texts beyond the last column are ignored. The row height
  // is the tallest cell plus top and bottom padding, so cells 12 and 24 points tall give 24 + 6 =
  // 30.
  TableRow layoutRow(const std::vector<std::string>& texts, bool header) const {
    TableRow row;
    double contentHeight = 0;
    for (std::size_t i = 0; i < table_.columns.size(); ++i) {
      const std::string& text = i < texts.size() ? texts[i] : empty_;
      row.cells.push_back(flow_.layout(text, table_.fontSize, header, widths_[i] - 2 * cellPaddingX,
                                       table_.columns[i].alignment));
      contentHeight = std::max(contentHeight, PageFlow::height(row.cells.back().get()));
    }
    row.height = contentHeight + 2 * cellPaddingY;
    return row;
  }

  void drawRow(const TableRow& row, bool header) {
    const double y = flow_.y();
    // The header shading is filled before the text, so the text sits on top of it; every row ends
    // with a rule along its bottom.
    if (header) flow_.fillBand(y, row.height, headerShade);
    for (std::size_t i = 0; i < row.cells.size(); ++i) {
      flow_.draw(row.cells[i].get(), lefts_[i] + cellPaddingX, y + cellPaddingY, textColor);
    }
    flow_.rule(y + row.height);
    flow_.advance(row.height);
  }

  PageFlow& flow_;
  const Table& table_;
  std::vector<double> lefts_;
  std::vector<double> widths_;
  TableRow header_;
  // An empty string member that missing cells can refer to.
  const std::string empty_;
};

class DocumentWriter {
 public:
  DocumentWriter(PageFlow& flow, const std::vector<ReportBlock>& blocks)
      : flow_(flow), blocks_(blocks) {}

  void write() {
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
      // The block's index is passed on so that a paragraph can look at the blocks after it.
      std::visit([&](const auto& block) { write(block, i); }, blocks_[i]);
    }
  }

  // The height the blocks take in the current frame when no page break falls among them:
  // as write() advances, with leading space dropped.
  double height() const {
    double total = 0;
    for (const auto& block : blocks_) {
      if (const auto* space = std::get_if<Space>(&block)) {
        if (total > 0) total += space->height;
      } else if (const auto* paragraph = std::get_if<Paragraph>(&block)) {
        total += PageFlow::height(layout(*paragraph).get());
      } else {
        total += TableWriter(flow_, std::get<Table>(block)).height();
      }
    }
    return total;
  }

 private:
  Layout layout(const Paragraph& paragraph) const {
    return flow_.layout(paragraph.text, paragraph.size, paragraph.bold, flow_.contentWidth(),
                        ColumnAlignment::left);
  }

  // What must fit below a block that keeps with the next: the spaces up to the next
  // paragraph or table, and the start of that.
  double leadHeight(std::size_t from) const {
    double height = 0;
    for (std::size_t i = from; i < blocks_.size(); ++i) {
      if (const auto* space = std::get_if<Space>(&blocks_[i])) {
        height += space->height;
      } else if (const auto* paragraph = std::get_if<Paragraph>(&blocks_[i])) {
        return height + PageFlow::height(layout(*paragraph).get());
      } else {
        return height + TableWriter(flow_, std::get<Table>(blocks_[i])).leadHeight();
      }
    }
    return height;
  }

  void write(const Paragraph& paragraph, std::size_t index) {
    const Layout text = layout(paragraph);
    const double height = PageFlow::height(text.get());
    // A keepWithNext paragraph, such as a heading, only stays on this page if the start of the
    // following content fits too.
    flow_.ensureRoom(paragraph.keepWithNext ? height + leadHeight(index + 1) : height);
    flow_.draw(text.get(), flow_.left(), flow_.y(), paragraph.color);
    flow_.advance(height);
  }

  void write(const Space& space, std::size_t) {
    // Space at the top of a page or frame is dropped, so no page starts with a gap.
    if (flow_.atTop()) return;
    if (flow_.fits(space.height))
      flow_.advance(space.height);
    else
      flow_.advance(flow_.bottom() - flow_.y() + 1);  // the next block starts a page
  }

  void write(const Table& table, std::size_t) { TableWriter(flow_, table).write(); }

  PageFlow& flow_;
  const std::vector<ReportBlock>& blocks_;
};

// Slips of one height, the tallest slip's, stacked from the top of each page with a cut line
// above and below every slip.
void writeSlips(PageFlow& flow, const SlipSheet& sheet) {
  const Frame page = flow.page();
  const auto slipFrame = [&](double top, double height) {
    return Frame{page.left + slipPadding, top + slipPadding, page.width - 2 * slipPadding,
                 top + slipPadding + height};
  };
  double contentHeight = 0;
  for (const auto& slip : sheet.slips) {
    // Measuring inside a slip frame gives the same content width that drawing uses, so line
    // wrapping matches.
    flow.setFrame(slipFrame(page.top, page.bottom - page.top));
    contentHeight = std::max(contentHeight, DocumentWriter(flow, slip).height());
  }
  // A little slack, so that rounding in the layout never pushes a slip's last line over.
  contentHeight += 0.5;
  const double slipHeight = contentHeight + 2 * slipPadding;
  // At least one slip per page, even when a slip is taller than the page area.
  const auto perPage = std::max<std::size_t>(
      1, static_cast<std::size_t>((page.bottom - page.top) / slipHeight));
  for (std::size_t i = 0; i < sheet.slips.size(); ++i) {
    const std::size_t slot = i % perPage;
    // Each page after the first starts at slot 0.
    if (slot == 0 && i > 0) flow.newPage();
    const double top = page.top + static_cast<double>(slot) * slipHeight;
    // The top cut line is drawn only for the first slip on a page; each slip's bottom line is also
    // the top line of the slip below it.
    if (slot == 0) flow.cutLine(top);
    flow.cutLine(top + slipHeight);
    flow.setFrame(slipFrame(top, contentHeight));
    DocumentWriter(flow, sheet.slips[i]).write();
  }
}

using Write = std::function<void(PageFlow&)>;

std::vector<unsigned char> writeWith(PageOrientation orientation, const std::string& title,
                                     const ReportFonts& fonts, const Write& write) {
  std::vector<unsigned char> bytes;
  const bool landscape = orientation == PageOrientation::landscape;
  // Page size in points, matching the size PageFlow derives from the same orientation.
  const Surface surface(cairo_pdf_surface_create_for_stream(appendBytes, &bytes,
                                                            landscape ? a4LongSide : a4ShortSide,
                                                            landscape ? a4ShortSide : a4LongSide));
  check(cairo_surface_status(surface.get()));
  // An empty title leaves the PDF's title metadata unset.
  if (!title.empty()) {
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, title.c_str());
  }
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "Vidaroradi");
  {
    PageFlow flow(surface.get(), fonts, orientation);
    write(flow);
    flow.finish();
  }
  // Finishing flushes the remaining output through appendBytes, so the vector is complete only
  // after this; the second check catches errors raised while finishing.
  cairo_surface_finish(surface.get());
  check(cairo_surface_status(surface.get()));
  return bytes;
}

}  // namespace

std::vector<unsigned char> writePdf(const ReportDocument& document, const ReportFonts& fonts) {
  // Uses the document's own orientation and title.
  return writeWith(document.orientation, document.title, fonts,
                   [&](PageFlow& flow) { DocumentWriter(flow, document.blocks).write(); });
}

std::vector<unsigned char> writeSlipsPdf(const SlipSheet& sheet, const ReportFonts& fonts) {
  // Slip sheets are always portrait.
  return writeWith(PageOrientation::portrait, sheet.title, fonts,
                   [&](PageFlow& flow) { writeSlips(flow, sheet); });
}

}  // namespace vidaroradi::features
