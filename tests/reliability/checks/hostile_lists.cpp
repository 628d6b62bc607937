/*
 * Builds spreadsheet files that are small on disk but describe far more cells than they hold, and
 * reads each one, along with CSV files just under the import size limit, in a child process while
 * measuring its memory and time. Both builders assemble the XML parts as strings and pack them
 * with data::writeZip at a fixed timestamp, so the same arguments give the same bytes.
 * hostileListCheck writes each case into a scratch directory. The child calls readStudentListFile
 * and writes its max-RSS growth and outcome to a result file, and the parent judges exit status,
 * memory and wall time against the limits.
 */
#include "reliability/checks/hostile_lists.h"

#include <sys/resource.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <utility>
#include <vector>

#include "data/backup/zip_archive.h"
#include "data/exchange/import_error.h"
#include "data/exchange/student_list.h"

namespace vidaroradi::reliability {

namespace {

// The opening of a content.xml with a single table; kOdsTail closes every element opened here.
constexpr const char* kOdsHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<office:document-content "
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\">"
    "<office:body><office:spreadsheet><table:table table:name=\"Tabelle1\">";
constexpr const char* kOdsTail =
    "</table:table></office:spreadsheet></office:body></office:document-content>";

}  // namespace

std::string repeatedCellOdsBytes(int rows, long long repeat) {
  std::string content = kOdsHead;
  // Each row is a single cell element whose number-columns-repeated asks for `repeat` copies: 20
  // rows of 2,000,000,000 ask for 40,000,000,000 cells in under a kilobyte.
  for (int r = 0; r < rows; ++r) {
    content += "<table:table-row><table:table-cell table:number-columns-repeated=\"" +
               std::to_string(repeat) +
               "\" office:value-type=\"string\"><text:p>x</text:p></table:table-cell>"
               "</table:table-row>";
  }
    const std::string manifest =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
      "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\"><manifest:file-entry "
      "manifest:full-path=\"/\" manifest:media-type=\"application/vnd.oasis.opendocument."
      "spreadsheet\"/><manifest:file-entry manifest:full-path=\"content.xml\" "
      "manifest:media-type=\"text/xml\"/></manifest:manifest>";
  // mimetype is the first entry and the only one with a false flag, matching the OpenDocument rule
  // that this entry comes first and uncompressed.
  return data::writeZip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet", false},
                         {"content.xml", content + kOdsTail, true},
                         {"META-INF/manifest.xml", manifest, true}},
                        std::time_t{1'700'000'000});
}

// In spreadsheet column letters ALL is column 1 x 26^2 + 12 x 26 + 12 = 1000. A reader that fills
// each row up to its last cell would build 1000 cells per row, 100,000,000 for 100,000 rows.
std::string farColumnXlsxBytes(int rows) {
  const std::string types =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default "
      "Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/><Override PartName=\"/xl/"
      "workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml."
      "sheet.main+xml\"/><Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/"
      "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>";
  const std::string rootRels =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
      "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
      "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
  const std::string workbook =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
      "<sheet name=\"Tabelle1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
  const std::string workbookRels =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
      "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
      "worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>";
  std::string sheet =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
  // Rows are numbered from 1, as cell references are, and each holds its own number.
  for (int r = 1; r <= rows; ++r) {
    const std::string row = std::to_string(r);
    sheet += "<row r=\"" + row + "\"><c r=\"ALL" + row + "\"><v>" + row + "</v></c></row>";
  }
  sheet += "</sheetData></worksheet>";
  // The five parts that tie the workbook to its one sheet; every entry is compressed.
  return data::writeZip({{"[Content_Types].xml", types, true},
                   {"_rels/.rels", rootRels, true},
                   {"xl/workbook.xml", workbook, true},
                   {"xl/_rels/workbook.xml.rels", workbookRels, true},
                   {"xl/worksheets/sheet1.xml", sheet, true}},
                  std::time_t{1'700'000'000});
}

Report hostileListCheck(double memoryLimit, double timeLimit) {
  Report report("hostile student lists");
  // Each case builds its bytes only when it runs. The CSV cases stay 100 bytes under
  // data::kMaxImportBytes, and the first header line adds only 17, so none exceeds that limit.
  const std::vector<std::pair<std::string, std::function<std::string()>>> cases{
      {"XLSX, 100,000 rows with a cell in column ALL", [] { return farColumnXlsxBytes(100'000); }},
      {"ODS, a cell repeated 2,000,000,000 times", [] { return repeatedCellOdsBytes(1, 2'000'000'000); }},
      {"ODS, 20 rows of such cells", [] { return repeatedCellOdsBytes(20, 2'000'000'000); }},
      {"CSV, 10 MB of separators",
       [] { return "Nachname;Vorname\n" + std::string(data::kMaxImportBytes - 100, ';'); }},
      {"CSV, one cell of 10 MB", [] { return "Name\n" + std::string(data::kMaxImportBytes - 100, 'x'); }},
      {"CSV, 10 MB of empty lines", [] { return std::string(data::kMaxImportBytes - 100, '\n'); }},
  };
  int within = 0;
  for (const auto& [label, make] : cases) {
    // A fresh scratch directory per case, so a result file left by one case is never read for the
    // next.
    ScratchDir dir;
    const auto list = dir.path() / "list";
    writeBytes(list, make());
    const auto resultFile = dir.path() / "result";
    // Taken before the child starts, so the time includes starting the child as well as reading.
    const auto start = std::chrono::steady_clock::now();
    ChildOutcome outcome = runInChild(
        [&] {
          // Measured inside the child, so the growth excludes whatever the child had at its start.
          rusage before{};
          ::getrusage(RUSAGE_SELF, &before);
          std::string result = "read";
          try {
            // The list read is discarded; only whether an ImportError was thrown matters.
            data::readStudentListFile(list);
          } catch (const data::ImportError& e) {
            result = "refused (" + std::string(e.what()) + ")";
          }
          rusage after{};
          ::getrusage(RUSAGE_SELF, &after);
          // Written as "<kilobytes> <outcome>"; on Linux ru_maxrss is in kilobytes.
          writeBytes(resultFile, std::to_string(after.ru_maxrss - before.ru_maxrss) + " " + result);
          return 0;
        },
        std::chrono::seconds(120));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::string result = readBytes(resultFile);
    const auto space = result.find(' ');
    // -1 when the child left no space-separated result. Otherwise kilobytes / 1024 gives MiB, e.g.
    // 40,960 gives 40.0.
    const double peakMb = space == std::string::npos ? -1 : std::stod(result.substr(0, space)) / 1024.0;
    // With the test's 150 MiB (157,286,400 bytes), a 40 MiB growth is 41,943,040 bytes and passes.
    // A failed exit or a missing result fails the case too.
    const bool ok = outcome.exited && outcome.exitCode == 0 && peakMb >= 0 &&
                    peakMb * 1024 * 1024 <= memoryLimit && seconds <= timeLimit;
    if (ok) ++within;
    report.figure(label, formatDouble(static_cast<double>(readBytes(list).size()) / 1024.0, 0) +
                             " KiB: " + (space == std::string::npos ? "no result" : result.substr(space + 1)) +
                             ", peak memory growth " + formatDouble(peakMb, 1) + " MiB, " +
                             formatDouble(seconds, 2) + " s");
    // Every case still adds its figure, so the report shows the numbers of passing and failing
    // cases alike.
    if (!ok) report.fail(label + ": beyond the memory or time limit, or crashed");
  }
  report.figure("within " + formatDouble(memoryLimit / 1048576.0, 0) + " MiB and " +
                    formatDouble(timeLimit, 0) + " s",
                std::to_string(within) + " of " + std::to_string(cases.size()));
  return report;
}

}  // namespace vidaroradi::reliability
