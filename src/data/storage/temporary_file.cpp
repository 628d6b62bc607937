/*
 * Creates a fresh directory under the system's temporary directory on construction and removes it
 * with its content on destruction; only the path of the file inside is set.
 */
#include "data/storage/temporary_file.h"

#include <glib.h>
#include <stdlib.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace vidaroradi::data {

TemporaryFile::TemporaryFile(std::string_view purpose) {
  std::string pattern =
      (std::filesystem::path(g_get_tmp_dir()) / ("vidaroradi-" + std::string(purpose) + "-XXXXXX"))
          .string();
  // mkdtemp makes the directory with mode 0700.
  if (!::mkdtemp(pattern.data())) {
    throw std::system_error(errno, std::generic_category(), "Cannot create a temporary directory");
  }
  // mkdtemp filled in the trailing XXXXXX in place.
  directory_ = pattern;
  file_ = directory_ / "file";
}

TemporaryFile::~TemporaryFile() {
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

}  // namespace vidaroradi::data
