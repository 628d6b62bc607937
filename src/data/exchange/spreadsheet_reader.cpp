#include "data/exchange/spreadsheet_reader.h"

#include <orcus/orcus_ods.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/import_interface.hpp>
#include <zip.h>

#include <cctype>
#include <cstdio>
#include <stdexcept>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "data/backup/zip_archive.h"
#include "data/backup/zip_functions.h"
#include "data/exchange/import_error.h"

namespace vidaroradi::data {

namespace ss = orcus::spreadsheet;

namespace {

// The strings of the workbook, referred to by index from the cells.
class SharedStrings : public ss::iface::import_shared_strings {
 public:
  const std::string& text(std::size_t index) const {
    static const std::string none;
    return index < strings_.size() ? strings_[index] : none;
  }

  std::size_t append(std::string_view s) override {
    strings_.emplace_back(s);
    return strings_.size() - 1;
  }
  std::size_t add(std::string_view s) override { return append(s); }
  void set_segment_font(std::size_t) override {}
  void set_segment_bold(bool) override {}
  void set_segment_italic(bool) override {}
  void set_segment_font_name(std::string_view) override {}
  void set_segment_font_size(double) override {}
  void set_segment_font_color(ss::color_elem_t, ss::color_elem_t, ss::color_elem_t,
                              ss::color_elem_t) override {}
  void append_segment(std::string_view s) override { segments_ += s; }
  std::size_t commit_segments() override {
    const std::size_t index = append(segments_);
    segments_.clear();
    return index;
  }

 private:
  std::vector<std::string> strings_;
  std::string segments_;
};

// Collects the cells of one sheet.
class Sheet : public ss::iface::import_sheet, private ss::iface::import_formula {
 public:
  Sheet(std::string name, const SharedStrings& strings) : strings_(strings) {
    cells_.name = std::move(name);
  }

  SheetCells take() { return std::move(cells_); }

  void set_auto(ss::row_t row, ss::col_t col, std::string_view s) override {
    put(row, col, std::string(s));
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
    const CellValue value = cells_.at(static_cast<std::size_t>(row), static_cast<std::size_t>(col));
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
    put(formulaRow_, formulaCol_, std::string(value));
  }
  void set_result_value(double value) override { put(formulaRow_, formulaCol_, value); }
  void set_result_bool(bool value) override { set_bool(formulaRow_, formulaCol_, value); }
  void set_result_empty() override {}
  void commit() override {}

  void put(ss::row_t row, ss::col_t col, CellValue value) {
    if (row < 0 || col < 0) return;
    const auto r = static_cast<std::size_t>(row);
    const auto c = static_cast<std::size_t>(col);
    // A sheet that names a far-away cell would make us allocate for every row before it:
    // beyond the rows any import takes, the cell is left out.
    if (r > kMaxSheetRows || c > kMaxSheetColumns) return;
    if (cells_.rows.size() <= r) cells_.rows.resize(r + 1);
    auto& cells = cells_.rows[r];
    if (cells.size() <= c) cells.resize(c + 1);
    cells[c] = std::move(value);
  }

  static constexpr std::size_t kMaxSheetRows = 100'000;
  static constexpr std::size_t kMaxSheetColumns = 1'000;

  const SharedStrings& strings_;
  SheetCells cells_;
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

// Unpacks every entry of the package, counting what libzip actually unpacks (declared sizes
// may lie), and throws ZipFormatError when the package is damaged or unpacks to more than
// `limit` bytes. Only a small buffer is held at a time.
void checkUnpackedSize(std::string_view bytes, std::uint64_t limit) {
  zip_error_t error;
  libzip().errorInit(&error);
  zip_source_t* source = libzip().sourceBufferCreate(bytes.data(), bytes.size(), 0, &error);
  zip_t* archive = source ? libzip().openFromSource(source, ZIP_RDONLY | ZIP_CHECKCONS, &error)
                          : nullptr;
  libzip().errorFini(&error);
  if (!archive) {
    if (source) libzip().sourceFree(source);
    throw ZipFormatError("not a zip package");
  }
  std::unique_ptr<zip_t, decltype(&zip_discard)> owned(archive, libzip().discard);
  std::uint64_t total = 0;
  std::string buffer(64 * 1024, '\0');
  const zip_int64_t count = libzip().getNumEntries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(
        libzip().fopenIndex(archive, static_cast<zip_uint64_t>(i), 0), libzip().fclose);
    if (!file) throw ZipFormatError("damaged entry");
    for (;;) {
      const zip_int64_t n = libzip().fread(file.get(), buffer.data(), buffer.size());
      if (n < 0) throw ZipFormatError("damaged entry");
      if (n == 0) break;
      total += static_cast<std::uint64_t>(n);
      if (total > limit) throw ZipFormatError("unpacks to more than allowed");
    }
  }
}

// One entry of a zip package, or none when the bytes are no package or lack the entry.
std::optional<std::string> zipEntry(std::string_view bytes, const char* name) {
  zip_error_t error;
  libzip().errorInit(&error);
  zip_source_t* source = libzip().sourceBufferCreate(bytes.data(), bytes.size(), 0, &error);
  if (!source) return std::nullopt;
  zip_t* archive = libzip().openFromSource(source, ZIP_RDONLY, &error);
  libzip().errorFini(&error);
  if (!archive) {
    libzip().sourceFree(source);
    return std::nullopt;
  }
  std::optional<std::string> content;
  zip_stat_t stat;
  // Only the small parts that tell the format are read; a larger one is not what we look for.
  constexpr zip_uint64_t kMaxPart = 1 << 20;
  if (libzip().stat(archive, name, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) &&
      stat.size <= kMaxPart) {
    if (zip_file_t* file = libzip().fopen(archive, name, 0)) {
      std::string buffer(static_cast<std::size_t>(stat.size), '\0');
      if (libzip().fread(file, buffer.data(), stat.size) == static_cast<zip_int64_t>(stat.size)) {
        content = std::move(buffer);
      }
      libzip().fclose(file);
    }
  }
  libzip().discard(archive);
  return content;
}

bool startsWith(std::string_view bytes, std::string_view prefix) {
  return bytes.substr(0, prefix.size()) == prefix;
}

constexpr std::string_view kCompoundFileMagic{"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8};

}  // namespace

std::optional<WorkbookFormat> detectWorkbook(std::string_view bytes) {
  if (!startsWith(bytes, "PK")) return std::nullopt;
  if (auto mimetype = zipEntry(bytes, "mimetype")) {
    if (*mimetype == "application/vnd.oasis.opendocument.spreadsheet") return WorkbookFormat::ods;
    return std::nullopt;
  }
  if (auto types = zipEntry(bytes, "[Content_Types].xml")) {
    if (types->find("spreadsheetml") != std::string::npos) return WorkbookFormat::xlsx;
  }
  return std::nullopt;
}

bool isPasswordProtectedWorkbook(std::string_view bytes) {
  if (startsWith(bytes, kCompoundFileMagic)) {
    // The stream name "EncryptionInfo" in UTF-16 marks a sealed office document; other
    // compound files (old binary workbooks) are merely unreadable here.
    static const std::string marker = [] {
      std::string s;
      for (char c : std::string_view("EncryptionInfo")) {
        s += c;
        s += '\0';
      }
      return s;
    }();
    return bytes.find(marker) != std::string_view::npos;
  }
  if (startsWith(bytes, "PK")) {
    const auto manifest = zipEntry(bytes, "META-INF/manifest.xml");
    return manifest && manifest->find("encryption-data") != std::string::npos;
  }
  return false;
}

std::vector<SheetCells> readWorkbook(std::string_view bytes, WorkbookFormat format) {
  // The workbook reader unpacks its parts whole: a package that unpacks to more than a list
  // can need (a zip bomb) is refused before, by libzip counting what it actually unpacks.
  try {
    checkUnpackedSize(bytes, kMaxUnpackedWorkbook);
  } catch (const ZipFormatError& e) {
    throw ImportError(ImportProblem::unreadable, std::string("Unreadable workbook: ") + e.what());
  }
  Factory factory;
  try {
    if (format == WorkbookFormat::xlsx) {
      orcus::orcus_xlsx filter(&factory);
      filter.read_stream(bytes);
    } else {
      orcus::orcus_ods filter(&factory);
      filter.read_stream(bytes);
    }
  } catch (const std::exception& e) {
    throw ImportError(ImportProblem::unreadable, std::string("Unreadable workbook: ") + e.what());
  }
  return factory.take();
}

}  // namespace vidaroradi::data
