/*
 * Works on the files of one directory through a descriptor opened with O_NOFOLLOW, so fstatat,
 * openat, renameat and unlinkat resolve each name relative to that opened directory rather than
 * walking the path again. Every name first passes checkPlainName, which keeps each operation to
 * entries directly in the directory. entry classifies a name without following links; plainFiles
 * and removePlainFile build on it, and read builds on openPlainFile, which repeats the check on
 * the file it actually opened. path_ serves only to word error messages.
 */
#include "data/storage/no_follow_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "data/storage/file_descriptor.h"

namespace vidaroradi::data {

namespace {

// Reads errno when it throws; callers failing after a successful call, like openPlainFile on a
// file that is not plain, set errno themselves first.
[[noreturn]] void fail(const std::string& what, const std::filesystem::path& file) {
  throw std::system_error(errno, std::generic_category(), what + " " + file.string());
}

// Only names directly in the directory: a name with a slash would walk through other
// directories, and through links among them.
void checkPlainName(const std::string& name) {
  // The NUL check matters because c_str() cuts the name at it: "a\0b" would act on "a".
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos) {
    throw std::invalid_argument("Not a plain file name: " + name);
  }
}

// write may take fewer bytes than asked, so the loop resumes at the offset until every byte is
// out, retrying on EINTR.
void writeAll(int fd, std::string_view bytes, const std::filesystem::path& file) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (count < 0) {
      if (errno == EINTR) continue;
      fail("Cannot write", file);
    }
    written += static_cast<std::size_t>(count);
  }
}

}  // namespace

std::optional<NoFollowDirectory> NoFollowDirectory::open(const std::filesystem::path& directory) {
  // O_DIRECTORY with O_NOFOLLOW fails on a link or a non-directory; the descriptor moves into the
  // object and stays open for its life.
  FileDescriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() >= 0) return NoFollowDirectory(directory, std::move(fd));
  // ELOOP: the name is a link; ENOTDIR: another kind of file (or a link, on some systems).
  if (errno == ENOENT || errno == ELOOP || errno == ENOTDIR) return std::nullopt;
  // Any other errno, such as a denied permission, throws.
  fail("Cannot open", directory);
}

NoFollowDirectory::Entry NoFollowDirectory::entry(const std::string& name) const {
  checkPlainName(name);
  struct stat info {};
  // AT_SYMLINK_NOFOLLOW makes fstatat describe a link itself, so a link to a plain file comes back
  // as other.
  if (::fstatat(fd_.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return Entry::missing;
    fail("Cannot read", path_ / name);
  }
  return S_ISREG(info.st_mode) ? Entry::plainFile : Entry::other;
}

std::vector<std::string> NoFollowDirectory::plainFiles() const {
  // A description of its own, so the listing never moves another reader's position.
  const int listFd = ::openat(fd_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) fail("Cannot list", path_);
  struct CloseDirectory {
    void operator()(DIR* directory) const { ::closedir(directory); }
  };
  std::unique_ptr<DIR, CloseDirectory> listing(::fdopendir(listFd));
  if (!listing) {
    ::close(listFd);
    fail("Cannot list", path_);
  }
  std::vector<std::string> names;
  for (;;) {
    // readdir returns null both at the end and on error; clearing errno first tells the two apart.
    errno = 0;
    const dirent* item = ::readdir(listing.get());
    if (item == nullptr) {
      if (errno != 0) fail("Cannot list", path_);
      break;
    }
    const std::string name = item->d_name;
    if (name == "." || name == "..") continue;
    // Each name is stat'ed again without following links, which drops links and subdirectories; a
    // name removed after it was listed comes back missing and is skipped, while other stat
    // failures throw.
    if (entry(name) == Entry::plainFile) names.push_back(name);
  }
  return names;
}

FileDescriptor NoFollowDirectory::openPlainFile(const std::string& name) const {
  checkPlainName(name);
  // O_NOFOLLOW makes the open fail on a link, and the fstat below checks the file actually opened
  // rather than the name.
  FileDescriptor fd(::openat(fd_.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) fail("Cannot open", path_ / name);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) fail("Cannot read", path_ / name);
  if (!S_ISREG(info.st_mode)) {
    // Sets errno so that the error reports this reason, not whatever errno last held.
    errno = EINVAL;
    fail("Not a plain file:", path_ / name);
  }
  return fd;
}

std::string NoFollowDirectory::read(const std::string& name) const {
  FileDescriptor fd = openPlainFile(name);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) fail("Cannot read", path_ / name);
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) continue;
      fail("Cannot read", path_ / name);
    }
    if (count == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
  return bytes;
}

void NoFollowDirectory::replace(const std::string& name, std::string_view bytes,
                                const std::string& temporary) const {
  checkPlainName(name);
  checkPlainName(temporary);
  // O_EXCL with O_NOFOLLOW makes an existing file or a link at the temporary name fail the create,
  // so nothing is overwritten.
  FileDescriptor fd(::openat(fd_.get(), temporary.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (fd.get() < 0) fail("Cannot create", path_ / temporary);
  try {
    writeAll(fd.get(), bytes, path_ / temporary);
    if (::fsync(fd.get()) != 0) fail("Cannot flush", path_ / temporary);
    if (!fd.close()) fail("Cannot write", path_ / temporary);
    // A rename replaces the entry itself, never what a link there points to.
    if (::renameat(fd_.get(), temporary.c_str(), fd_.get(), name.c_str()) != 0) {
      fail("Cannot rename", path_ / temporary);
    }
  } catch (...) {
    ::unlinkat(fd_.get(), temporary.c_str(), 0);
    // Reached on any failure up to and including the rename, after the temporary has been
    // unlinked.
    throw;
  }
  // Flushing the directory descriptor makes the rename last; a failure here comes after the
  // rename, so the new content is already under the name.
  if (::fsync(fd_.get()) != 0) fail("Cannot flush", path_);
}

bool NoFollowDirectory::removePlainFile(const std::string& name) const {
  // A link, a subdirectory or a missing name gives false and is left untouched.
  if (entry(name) != Entry::plainFile) return false;
  if (::unlinkat(fd_.get(), name.c_str(), 0) == 0) return true;
  // ENOENT means the file went away between the check and the unlink, which counts as not removed.
  if (errno == ENOENT) return false;
  fail("Cannot delete", path_ / name);
}

}  // namespace vidaroradi::data
