#include "data/exchange/spreadsheet_reader.h"

#include <zip.h>

#include <stdexcept>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "data/backup/zip_archive.h"
#include "data/backup/zip_functions.h"
#include "data/exchange/import_error.h"
#include "data/exchange/workbook_library.h"

namespace vidaroradi::data {

namespace {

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
  const WorkbookParsers& parsers = workbookParsers();
  try {
    return parsers.readWorkbook(bytes, format == WorkbookFormat::ods);
  } catch (const SheetTooLargeError& e) {
    throw ImportError(ImportProblem::tooLarge, std::string("Workbook beyond a list: ") + e.what());
  } catch (const std::exception& e) {
    throw ImportError(ImportProblem::unreadable, std::string("Unreadable workbook: ") + e.what());
  }
}

}  // namespace vidaroradi::data
