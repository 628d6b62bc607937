#pragma once

// Whole-file reads and writes that survive a crash: a file that appears under its name is
// complete and on disk.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace vidaroradi::data {

// The whole file. Throws std::system_error. With a limit, a longer file throws
// std::length_error instead of being read.
std::string readWholeFile(const std::filesystem::path& file,
                          std::uintmax_t limit = static_cast<std::uintmax_t>(-1));

// Creates the file (it must not exist yet), writes the bytes and flushes them to disk. On
// failure the half-written file is removed and the error thrown (std::system_error).
void writeNewFile(const std::filesystem::path& file, std::string_view bytes);

// A new file written chunk by chunk, for contents too large to hold in memory. It never
// follows a link at its name and never replaces a file (O_EXCL). finish() closes it,
// flushing it to disk first when asked; a writer destroyed before finish() removes the file.
class NewFileWriter {
 public:
  // Throws std::system_error.
  explicit NewFileWriter(std::filesystem::path file, unsigned mode = 0644);
  ~NewFileWriter();
  NewFileWriter(const NewFileWriter&) = delete;
  NewFileWriter& operator=(const NewFileWriter&) = delete;

  void append(std::string_view bytes);
  void finish(bool flush = true);

 private:
  std::filesystem::path file_;
  int fd_ = -1;
  bool finished_ = false;
};

// Copies `from` into the new file `to` (NewFileWriter) in chunks, without flushing it.
void copyFileInChunks(const std::filesystem::path& from, const std::filesystem::path& to);

// A temporary name beside the file, unique within this process and unlikely to clash with
// another: "<name>.<process id>-<counter>.tmp".
std::filesystem::path temporaryBeside(const std::filesystem::path& file);

// Writes the bytes to `temporary` (writeNewFile), renames it over `target` and flushes the
// directory, so that `target` holds either its old or its complete new content. On failure
// the temporary file is removed. With flushDirectory false the caller flushes the directory
// itself (once after writing many files into it).
void replaceFile(const std::filesystem::path& target, std::string_view bytes,
                 const std::filesystem::path& temporary, bool flushDirectory = true);
inline void replaceFile(const std::filesystem::path& target, std::string_view bytes) {
  replaceFile(target, bytes, temporaryBeside(target));
}

}  // namespace vidaroradi::data
