#pragma once

// A private place for one temporary file: a new directory of the system's temporary
// directory, readable by the user only, removed with its content on destruction.

#include <filesystem>
#include <string_view>

namespace vidaroradi::data {

class TemporaryFile {
 public:
  // Throws std::system_error when the directory cannot be made.
  explicit TemporaryFile(std::string_view purpose);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // The file's path; the file itself does not exist until the caller creates it.
  const std::filesystem::path& path() const { return file_; }

 private:
  std::filesystem::path directory_;
  std::filesystem::path file_;
};

}  // namespace vidaroradi::data
