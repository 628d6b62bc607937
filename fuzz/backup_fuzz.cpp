// Reading a backup from arbitrary file contents (written to a temporary file, as a chosen
// backup would be): a backup or InvalidBackupException, never a crash or another error.
// The reader is called directly: BackupService::read only moves it onto a thread, and a
// thread still exiting when the leak check runs looks like a leak of its GLib data.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/backup/backup_reader.h"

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
  try {
    readBackupFile(file, 64 << 20);
  } catch (const InvalidBackupException&) {
  }
  return 0;
}
