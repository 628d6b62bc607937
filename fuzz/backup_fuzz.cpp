// BackupService::read on arbitrary file contents (written to a temporary file, as a chosen
// backup would be): a backup or InvalidBackupException, never a crash or another error.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/async/main_loop.h"
#include "data/backup/backup_service.h"

namespace {

std::filesystem::path scratchFile() {
  static const std::filesystem::path file = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "backup-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return std::filesystem::path(pattern) / "input.vidaroradi";
  }();
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vidaroradi::data;
  const auto file = scratchFile();
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  // A small limit keeps a fuzzed bomb cheap; the checks are the same.
  static const BackupService service(BackupService::systemNow, 64 << 20);
  try {
    waitFor(service.read(file));
  } catch (const InvalidBackupException&) {
  }
  return 0;
}
