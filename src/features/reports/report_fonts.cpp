/*
 * Finds the two font files of a report: inDirectory checks each expected path under an assets
 * directory and throws if it is not a regular file, and load runs that check for the installed
 * assets off the UI thread.
 */
#include "features/reports/report_fonts.h"

#include <stdexcept>
#include <system_error>

#include "data/async/main_loop.h"
#include "data/install_paths.h"

namespace vidaroradi::features {
namespace {

std::filesystem::path existingFile(std::filesystem::path path) {
  std::error_code error;
  // The error_code overload returns false instead of throwing when the path cannot be inspected,
  // so such a font counts as missing.
  if (!std::filesystem::is_regular_file(path, error)) {
    throw std::runtime_error("Font file not found: " + path.string());
  }
  return path;
}

}  // namespace

ReportFonts ReportFonts::inDirectory(const std::filesystem::path& assets) {
  return ReportFonts{existingFile(assets / "fonts" / "NotoSans-Regular.ttf"),
                     existingFile(assets / "fonts" / "NotoSans-Bold.ttf")};
}

Task<ReportFonts> ReportFonts::load() {
  return runInBackground<ReportFonts>([] { return inDirectory(data::assetsDirectory()); });
}

}  // namespace vidaroradi::features
