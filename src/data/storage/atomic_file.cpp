#include "data/storage/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace vidaroradi::data {

namespace {

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& path, int error) {
  throw std::runtime_error(what + " " + path.string() + ": " + std::strerror(error));
}

// Closes the descriptor on every path out of the function.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

void writeAll(int fd, const std::string& content, const std::filesystem::path& path) {
  const char* data = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("Cannot write", path, errno);
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
}

}  // namespace

void writeFileAtomically(const std::filesystem::path& path, const std::string& content) {
  const std::filesystem::path directory =
      path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  std::error_code ignored;
  std::filesystem::create_directories(directory, ignored);

  // A new name of its own, created exclusively (mkostemp: O_CREAT | O_EXCL, mode 0600): a
  // link or file planted at a temporary name is never written through or truncated.
  std::string pattern = path.string() + ".tmp-XXXXXX";
  Descriptor file(::mkostemp(pattern.data(), O_CLOEXEC));
  if (file.get() < 0) fail("Cannot create", pattern, errno);
  const std::filesystem::path temporary = pattern;
  try {
    writeAll(file.get(), content, temporary);
    if (::fsync(file.get()) != 0) fail("Cannot flush", temporary, errno);
    if (::close(file.release()) != 0) fail("Cannot close", temporary, errno);
    if (::rename(temporary.c_str(), path.c_str()) != 0) fail("Cannot replace", path, errno);
  } catch (...) {
    std::filesystem::remove(temporary, ignored);
    throw;
  }
  // Without this the rename itself may be lost on power failure.
  Descriptor dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) fail("Cannot open", directory, errno);
  if (::fsync(dir.get()) != 0) fail("Cannot flush", directory, errno);
}

}  // namespace vidaroradi::data
