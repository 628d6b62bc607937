#include "data/exchange/workbook_library.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "data/libraries/on_demand_library.h"

namespace vidaroradi::data {

namespace {

constexpr const char* kSoname = "libvidaroradi-workbooks.so";

// Beside the file that holds this code; by its name alone (the run path of the program)
// where that has none.
std::string libraryLocation() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<const void*>(&libraryLocation), &info) != 0 && info.dli_fname) {
    const auto beside = std::filesystem::path(info.dli_fname).parent_path() / kSoname;
    std::error_code error;
    if (beside.is_absolute() && std::filesystem::is_regular_file(beside, error)) {
      return beside.string();
    }
  }
  return kSoname;
}

}  // namespace

const WorkbookParsers& workbookParsers() {
  static const OnDemandLibrary library(libraryLocation());
  static const WorkbookParsers parsers =
      *library.function<decltype(&vidaroradi_workbook_parsers)>("vidaroradi_workbook_parsers")();
  return parsers;
}

}  // namespace vidaroradi::data
