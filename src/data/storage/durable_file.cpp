/*
 * Reads and writes whole files with POSIX calls so that a file under its final name is complete.
 * New files are created exclusively, filled in loops that retry on EINTR, flushed with fsync and
 * closed with the result of close checked, and removed again on any failure. NewFileWriter spreads
 * the same steps over many append calls, and its destructor removes the file unless finish
 * succeeded. replaceFile builds on writeNewFile: it writes a name from temporaryBeside, renames it
 * over the target and then flushes the parent directory so the rename itself lasts.
 */
#include "data/storage/durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "data/database/database_file.h"
#include "data/storage/file_descriptor.h"

namespace vidaroradi::data {

namespace {

// Builds the exception from the current errno, so it must be called right after the failing system
// call, before anything else can change errno.
[[noreturn]] void fail(const std::string& what, const std::filesystem::path& file) {
  throw std::system_error(errno, std::generic_category(), what + " " + file.string());
}

}  // namespace

std::string readWholeFile(const std::filesystem::path& file, std::uintmax_t limit) {
  FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) fail("Cannot open", file);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) fail("Cannot read", file);
  // Refuses a file already too large before reading any byte; the loop checks again because the
  // file can grow while it is read.
  if (static_cast<std::uintmax_t>(info.st_size) > limit) {
    throw std::length_error("File too large: " + file.string());
  }
  std::string bytes;
  // The reservation is only a hint: reading goes on until read returns 0, whatever fstat reported.
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) continue;
      fail("Cannot read", file);
    }
    if (count == 0) break;
    // With limit 100, 90 bytes held and a 20-byte chunk, 110 > 100 throws, so the string never
    // grows past the limit.
    if (bytes.size() + static_cast<std::size_t>(count) > limit) {
      throw std::length_error("File too large: " + file.string());
    }
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
  return bytes;
}

void writeNewFile(const std::filesystem::path& file, std::string_view bytes) {
  // O_EXCL turns an existing file into an error, so the catch below only ever removes a file this
  // call created.
  FileDescriptor fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  if (fd.get() < 0) fail("Cannot create", file);
  try {
    std::size_t written = 0;
    while (written < bytes.size()) {
      const ssize_t count = ::write(fd.get(), bytes.data() + written, bytes.size() - written);
      if (count < 0) {
        if (errno == EINTR) continue;
        fail("Cannot write", file);
      }
      written += static_cast<std::size_t>(count);
    }
    // The bytes are flushed before the close, and a failure at either step reaches the catch,
    // which removes the file.
    if (::fsync(fd.get()) != 0) fail("Cannot flush", file);
    if (!fd.close()) fail("Cannot write", file);
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    throw;
  }
}

NewFileWriter::NewFileWriter(std::filesystem::path file, unsigned mode)
    : file_(std::move(file)) {
  // O_NOFOLLOW on top of O_EXCL makes a link at the name fail the open instead of creating the
  // file it points to.
  fd_ = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd_ < 0) fail("Cannot create", file_);
}

// The result of close is ignored here; finish is where errors are reported. Without a successful
// finish the partial file is removed.
NewFileWriter::~NewFileWriter() {
  if (fd_ >= 0) ::close(fd_);
  if (!finished_) {
    std::error_code ignored;
    std::filesystem::remove(file_, ignored);
  }
}

void NewFileWriter::append(std::string_view bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t count = ::write(fd_, bytes.data() + written, bytes.size() - written);
    if (count < 0) {
      if (errno == EINTR) continue;
      fail("Cannot write", file_);
    }
    written += static_cast<std::size_t>(count);
  }
}

void NewFileWriter::finish(bool flush) {
  if (flush && ::fsync(fd_) != 0) fail("Cannot flush", file_);
  // A delayed write error can show up only at the close.
  const int rc = ::close(std::exchange(fd_, -1));
  if (rc != 0) fail("Cannot write", file_);
  finished_ = true;
}

void copyFileInChunks(const std::filesystem::path& from, const std::filesystem::path& to) {
  FileDescriptor fd(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) fail("Cannot open", from);
  // The copy is created with mode 0600. If a read fails below, this writer's destructor removes
  // the partial copy.
  NewFileWriter writer(to, 0600);
  std::string buffer(std::size_t{1} << 16, '\0');
  for (;;) {
    const ssize_t count = ::read(fd.get(), buffer.data(), buffer.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      fail("Cannot read", from);
    }
    if (count == 0) break;
    writer.append(std::string_view(buffer.data(), static_cast<std::size_t>(count)));
  }
  // Closes without fsync; the copy is not flushed to disk here.
  writer.finish(false);
}

std::filesystem::path temporaryBeside(const std::filesystem::path& file) {
  // Atomic, so threads calling at once get distinct numbers: with process id 1234, the second call
  // for "a.json" gives "a.json.1234-2.tmp".
  static std::atomic<unsigned long> counter{0};
  std::filesystem::path temporary = file;
  temporary += "." + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".tmp";
  return temporary;
}

void replaceFile(const std::filesystem::path& target, std::string_view bytes,
                 const std::filesystem::path& temporary, bool flushDirectory) {
  writeNewFile(temporary, bytes);
  try {
    // A failed rename leaves the target untouched and removes the written temporary, so no copy
    // stays behind.
    std::filesystem::rename(temporary, target);
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    throw;
  }
  if (!flushDirectory) return;
  // A bare file name has an empty parent path, so "." stands for the current directory.
  syncDirectory(target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path());
}

}  // namespace vidaroradi::data
