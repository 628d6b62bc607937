/*
 * Builds the files that the student-list tests read. writeBytes puts given bytes on disk,
 * writeXlsx creates a real workbook through libxlsxwriter, and odsBytes assembles an ODS package
 * in memory for the caller to write. odsBytes turns the rows into content.xml, escaping each cell
 * with xmlEscaped, and passes the text to odsPackage. odsPackage adds the manifest and mimetype
 * entries and zips the three with writeZip. odsPackage is declared ahead of odsBytes and defined
 * after it, both in the anonymous namespace.
 */
#include "data/exchange/list_files.h"

#include <xlsxwriter.h>

#include <charconv>
#include <ctime>
#include <fstream>
#include <stdexcept>

#include "data/backup/zip_archive.h"

namespace vidaroradi::data::testing {

namespace {

// Replaces the four characters that would end element text or a double-quoted attribute early.
// Apostrophes and every other byte, including the parts of UTF-8 sequences, are copied unchanged.
// For example, O"Brien & Co becomes O&quot;Brien &amp; Co.
std::string xmlEscaped(const std::string& text) {
  std::string result;
  for (char c : text) {
    switch (c) {
      case '<': result += "&lt;"; break;
      case '>': result += "&gt;"; break;
      case '&': result += "&amp;"; break;
      case '"': result += "&quot;"; break;
      default: result += c;
    }
  }
  return result;
}

}  // namespace

void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  // Checking the stream after the write catches both a file that could not be opened and a write
  // that failed, since either leaves the stream in a failed state.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void writeXlsx(const std::filesystem::path& path,
               const std::vector<std::pair<std::string, Rows>>& sheets) {
  lxw_workbook* workbook = workbook_new(path.c_str());
  for (const auto& [name, rows] : sheets) {
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, name.c_str());
    for (std::size_t r = 0; r < rows.size(); ++r) {
      for (std::size_t c = 0; c < rows[r].size(); ++c) {
        const std::string& cell = rows[r][c];
        // An empty string leaves the cell blank instead of writing an empty text cell.
        if (cell.empty()) continue;
        long value = 0;
        // Only a whole-string decimal integer counts as a number: "7" and "-3" become numbers.
        // "+3", " 3", "7b", "1.5" and values beyond long stay text, because from_chars fails or
        // stops short of the end.
        const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
        const auto row = static_cast<lxw_row_t>(r);
        const auto col = static_cast<lxw_col_t>(c);
        if (error == std::errc() && end == cell.data() + cell.size()) {
          worksheet_write_number(sheet, row, col, static_cast<double>(value), nullptr);
        } else {
          worksheet_write_string(sheet, row, col, cell.c_str(), nullptr);
        }
      }
    }
  }
  // libxlsxwriter writes the file only on close, so write errors show up here.
  if (workbook_close(workbook) != LXW_NO_ERROR) throw std::runtime_error("xlsx not written");
}

namespace {

std::string odsPackage(const std::string& content, bool encrypted);

}  // namespace

std::string odsBytes(const Rows& rows, bool encrypted) {
  std::string content =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
      "<office:document-content "
      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\">"
      "<office:body><office:spreadsheet><table:table table:name=\"Tabelle1\">";
  for (const auto& row : rows) {
    content += "<table:table-row>";
    for (const auto& cell : row) {
      if (cell.empty()) {
        // An empty cell is still written as an element, so the cells after it keep their column
        // positions.
        content += "<table:table-cell/>";
      } else {
        content += "<table:table-cell office:value-type=\"string\"><text:p>" + xmlEscaped(cell) +
                   "</text:p></table:table-cell>";
      }
    }
    content += "</table:table-row>";
  }
  content += "</table:table></office:spreadsheet></office:body></office:document-content>";
  return odsPackage(content, encrypted);
}

namespace {

std::string odsPackage(const std::string& content, bool encrypted) {
  // An encrypted package differs only by this manifest element. content.xml stays plain text, so a
  // reader can tell protection only from the manifest.
  const std::string manifest =
      std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                  "<manifest:manifest "
                  "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
                  "<manifest:file-entry manifest:full-path=\"/\" "
                  "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
                  "<manifest:file-entry manifest:full-path=\"content.xml\" "
                  "manifest:media-type=\"text/xml\">") +
      (encrypted ? "<manifest:encryption-data manifest:checksum-type=\"SHA1/1K\" "
                   "manifest:checksum=\"AAAA\"/>"
                 : "") +
      "</manifest:file-entry></manifest:manifest>";
  const std::string mimetype = "application/vnd.oasis.opendocument.spreadsheet";
  // The mimetype entry comes first, as ODF packages expect. The fixed time keeps the entry times
  // the same on every run.
  return writeZip({{"mimetype", mimetype, false},
                   {"content.xml", content, true},
                   {"META-INF/manifest.xml", manifest, true}},
                  std::time_t{1'700'000'000});
}

}  // namespace

}  // namespace vidaroradi::data::testing
