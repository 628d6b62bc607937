// The manifest of a backup: which formats are known.

#include "data/backup/backup_manifest.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace vidaroradi::data {
namespace {

// Splices the given text unquoted into the format field, so a test can pass any literal number,
// including the int minimum, while the other fields stay valid.
std::string manifestWithFormat(const std::string& format) {
  return R"({"app":"vidaroradi","format":)" + format +
         R"(,"schemaVersion":2,"createdAt":"2025-03-05T13:07:09Z","encrypted":false})";
}

// Format 1 parses as 1, while zero, negative values and the int minimum each make parse throw
// runtime_error.
TEST(BackupManifestTest, FormatsBelowOneAreInvalid) {
  EXPECT_EQ(BackupManifest::parse(manifestWithFormat("1")).format, 1);
  for (const char* format : {"0", "-1", "-2147483648"}) {
    EXPECT_THROW(BackupManifest::parse(manifestWithFormat(format)), std::runtime_error) << format;
  }
}

}  // namespace
}  // namespace vidaroradi::data
