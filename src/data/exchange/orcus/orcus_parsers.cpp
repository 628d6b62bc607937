// The parsers that need the spreadsheet library, built as a library of their own
// (libvidaroradi-workbooks.so) and opened when a list is first imported
// (data/exchange/workbook_library.h). Values only: formats, styles and formulas are left
// aside, a formula cell gives its stored result.

#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/import_interface.hpp>

#include <cctype>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "data/exchange/orcus/workbook_parsers.h"

namespace vidaroradi::data {

namespace {

namespace ss = orcus::spreadsheet;

// Adds up the texts a workbook hands over, kept or not.
class TextBudget {
 public:
  void add(std::size_t bytes) {
    total_ += bytes;
    if (total_ > SheetLimits::textBytes) {
      throw SheetTooLargeError("The workbook holds more text than a list");
    }
  }

 private:
  std::size_t total_ = 0;
};

// The strings of the workbook, referred to by index from the cells.
class SharedStrings : public ss::iface::import_shared_strings {
 public:
  const std::string& text(std::size_t index) const {
    static const std::string none;
    return index < strings_.size() ? strings_[index] : none;
  }

  std::size_t append(std::string_view s) override {
    if (strings_.size() >= SheetLimits::strings) {
      throw SheetTooLargeError("The workbook holds more texts than a list");
    }
    budget_.add(s.size());
    strings_.push_back(keptCellText(s));
    return strings_.size() - 1;
  }

  TextBudget& budget() { return budget_; }
  std::size_t add(std::string_view s) override { return append(s); }
  void set_segment_font(std::size_t) override {}
  void set_segment_bold(bool) override {}
  void set_segment_italic(bool) override {}
  void set_segment_font_name(std::string_view) override {}
  void set_segment_font_size(double) override {}
  void set_segment_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t,
                              ss::color_elem_t) override {}
  void append_segment(std::string_view s) override {
    budget_.add(s.size());
    if (segments_.size() < SheetLimits::cellBytes) segments_ += s;
  }
  std::size_t commit_segments() override {
    const std::size_t index = append(segments_);
    segments_.clear();
    return index;
  }

 private:
  std::vector<std::string> strings_;
  std::string segments_;
  TextBudget budget_;
};

// Collects the cells of one sheet.
class Sheet : public ss::iface::import_sheet, private ss::iface::import_formula {
 public:
  Sheet(std::string name, SharedStrings& strings) : strings_(strings) {
    cells_.name = std::move(name);
  }

  SheetCells take() {
    // Below all the kept rows, filled or not: the list reads as too long.
    if (beyondRows_) {
      cells_.rows.resize(SheetLimits::rows);
      cells_.rows.push_back({CellValue(std::string(kOverflowCell))});
    }
    return std::move(cells_);
  }

  void set_auto(ss::row_t row, ss::col_t col, std::string_view s) override {
    strings_.budget().add(s.size());
    put(row, col, keptCellText(s));
  }
  void set_string(ss::row_t row, ss::col_t col, ss::string_id_t index) override {
    put(row, col, strings_.text(index));
  }
  void set_value(ss::row_t row, ss::col_t col, double value) override { put(row, col, value); }
  void set_bool(ss::row_t row, ss::col_t col, bool value) override {
    put(row, col, std::string(value ? "WAHR" : "FALSCH"));
  }
  void set_date_time(ss::row_t row, ss::col_t col, int year, int month, int day, int, int,
                     double) override {
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", day, month, year);
    put(row, col, std::string(text));
  }
  void set_format(ss::row_t, ss::col_t, std::size_t) override {}
  void set_format(ss::row_t, ss::col_t, ss::row_t, ss::col_t, std::size_t) override {}
  void fill_down_cells(ss::row_t row, ss::col_t col, ss::row_t size) override {
    const CellValue value = cell(static_cast<std::size_t>(row), static_cast<std::size_t>(col));
    for (ss::row_t i = 1; i <= size; ++i) put(row + i, col, value);
  }
  ss::range_size_t get_sheet_size() const override { return {1048576, 16384}; }

  ss::iface::import_formula* get_formula() override { return this; }

 private:
  // A formula cell keeps its cached result.
  void set_position(ss::row_t row, ss::col_t col) override {
    formulaRow_ = row;
    formulaCol_ = col;
  }
  void set_formula(ss::formula_grammar_t, std::string_view) override {}
  void set_shared_formula_index(std::size_t) override {}
  void set_result_string(std::string_view value) override {
    strings_.budget().add(value.size());
    put(formulaRow_, formulaCol_, keptCellText(value));
  }
  void set_result_value(double value) override { put(formulaRow_, formulaCol_, value); }
  void set_result_bool(bool value) override { set_bool(formulaRow_, formulaCol_, value); }
  void set_result_empty() override {}
  void commit() override {}

  // SheetCells::at, which lives in the core.
  CellValue cell(std::size_t row, std::size_t col) const {
    if (row >= cells_.rows.size() || col >= cells_.rows[row].size()) return {};
    return cells_.rows[row][col];
  }

  void put(ss::row_t row, ss::col_t col, CellValue value) {
    // One value repeated two billion times is two billion calls: the reader stops long
    // before that, whether it keeps the cells or not.
    if (++calls_ > SheetLimits::cellCalls) {
      throw SheetTooLargeError("The sheet names more cells than a list has");
    }
    if (row < 0 || col < 0) return;
    const auto r = static_cast<std::size_t>(row);
    const auto c = static_cast<std::size_t>(col);
    // What lies beyond the rows and columns of any list is left out: a row of a thousand
    // columns, a hundred thousand times, made the reader allocate gigabytes.
    if (r >= SheetLimits::rows) {
      if (!std::holds_alternative<std::monostate>(value)) beyondRows_ = true;
      return;
    }
    if (c >= SheetLimits::columns) return;
    if (cells_.rows.size() <= r) cells_.rows.resize(r + 1);
    auto& cells = cells_.rows[r];
    if (cells.size() <= c) cells.resize(c + 1);
    cells[c] = std::move(value);
  }

  SharedStrings& strings_;
  SheetCells cells_;
  std::size_t calls_ = 0;
  bool beyondRows_ = false;
  ss::row_t formulaRow_ = -1;
  ss::col_t formulaCol_ = -1;
};

// Turns the A1 addresses of a sheet's parts ("B3", "$A$1:C7", "Tabelle1!A1") into
// positions; the XLSX reader needs it for the extent of each sheet.
class ReferenceResolver : public ss::iface::import_reference_resolver {
 public:
  ss::src_address_t resolve_address(std::string_view address) override {
    if (const auto bang = address.rfind('!'); bang != std::string_view::npos) {
      address.remove_prefix(bang + 1);
    }
    ss::src_address_t result{0, 0, 0};
    std::size_t i = 0;
    long column = 0;
    long row = 0;
    if (i < address.size() && address[i] == '$') ++i;
    for (; i < address.size() && std::isalpha(static_cast<unsigned char>(address[i])); ++i) {
      column = column * 26 + (std::toupper(static_cast<unsigned char>(address[i])) - 'A' + 1);
      if (column > 1 << 20) throw std::invalid_argument("Column out of range");
    }
    if (i < address.size() && address[i] == '$') ++i;
    for (; i < address.size() && std::isdigit(static_cast<unsigned char>(address[i])); ++i) {
      row = row * 10 + (address[i] - '0');
      if (row > 1 << 24) throw std::invalid_argument("Row out of range");
    }
    if (i != address.size() || column == 0 || row == 0) {
      throw std::invalid_argument("Not a cell address");
    }
    result.row = static_cast<ss::row_t>(row - 1);
    result.column = static_cast<ss::col_t>(column - 1);
    return result;
  }
  ss::src_range_t resolve_range(std::string_view range) override {
    const auto colon = range.find(':');
    if (colon == std::string_view::npos) {
      const auto cell = resolve_address(range);
      return {cell, cell};
    }
    return {resolve_address(range.substr(0, colon)), resolve_address(range.substr(colon + 1))};
  }
};

class Factory : public ss::iface::import_factory {
 public:
  ss::iface::import_shared_strings* get_shared_strings() override { return &strings_; }
  ss::iface::import_reference_resolver* get_reference_resolver(ss::formula_ref_context_t) override {
    return &resolver_;
  }
  ss::iface::import_sheet* append_sheet(ss::sheet_t, std::string_view name) override {
    sheets_.push_back(std::make_unique<Sheet>(std::string(name), strings_));
    names_.emplace_back(name);
    return sheets_.back().get();
  }
  ss::iface::import_sheet* get_sheet(std::string_view name) override {
    for (std::size_t i = 0; i < names_.size(); ++i) {
      if (names_[i] == name) return sheets_[i].get();
    }
    return nullptr;
  }
  ss::iface::import_sheet* get_sheet(ss::sheet_t index) override {
    if (index < 0 || static_cast<std::size_t>(index) >= sheets_.size()) return nullptr;
    return sheets_[static_cast<std::size_t>(index)].get();
  }
  void finalize() override {}

  std::vector<SheetCells> take() {
    std::vector<SheetCells> result;
    for (auto& sheet : sheets_) result.push_back(sheet->take());
    return result;
  }

 private:
  SharedStrings strings_;
  ReferenceResolver resolver_;
  std::vector<std::unique_ptr<Sheet>> sheets_;
  std::vector<std::string> names_;
};

std::vector<SheetCells> readWorkbook(std::string_view bytes, bool ods) {
  Factory factory;
  if (ods) {
    orcus::orcus_ods filter(&factory);
    filter.read_stream(bytes);
  } else {
    orcus::orcus_xlsx filter(&factory);
    filter.read_stream(bytes);
  }
  return factory.take();
}



const WorkbookParsers parsers{readWorkbook};

}  // namespace

}  // namespace vidaroradi::data

extern "C" const vidaroradi::data::WorkbookParsers* vidaroradi_workbook_parsers() {
  return &vidaroradi::data::parsers;
}
