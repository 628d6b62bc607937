#pragma once

// A directory of the data directory, opened itself without following a link, and the plain
// files directly in it, listed, read, written and removed through the opened directory.
//
// A link is nothing this program wrote: a `pictures` that links to the teacher's documents,
// or a link in place of a picture, would otherwise let the clean-up delete, and the backup
// copy, files far outside the data directory. Working relative to the opened directory also
// holds when a name is swapped for a link between a check and its use.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/storage/file_descriptor.h"

namespace vidaroradi::data {

class NoFollowDirectory {
 public:
  // None when there is no directory of its own under that name: nothing, a link (to a
  // directory or not) or another kind of file. Other failures throw std::system_error.
  static std::optional<NoFollowDirectory> open(const std::filesystem::path& directory);

  const std::filesystem::path& path() const { return path_; }

  enum class Entry { missing, plainFile, other };
  // What lies under the name, without following a link (a link is `other`).
  Entry entry(const std::string& name) const;

  // The names of the plain files directly in the directory (no links, no subdirectories),
  // in the order the file system lists them.
  std::vector<std::string> plainFiles() const;

  // The whole plain file; a link or a missing file throws std::system_error.
  std::string read(const std::string& name) const;

  // The plain file opened for reading without following a link (a link, a missing file or
  // anything but a plain file throws std::system_error), for reading in chunks.
  FileDescriptor openPlainFile(const std::string& name) const;

  // Writes the bytes under `temporary` (which must not exist), flushes them, renames the file
  // to `name` and flushes the directory. On failure the temporary file is removed.
  void replace(const std::string& name, std::string_view bytes, const std::string& temporary) const;

  // Removes the entry when it is a plain file; true when it did.
  bool removePlainFile(const std::string& name) const;

 private:
  NoFollowDirectory(std::filesystem::path path, FileDescriptor fd)
      : path_(std::move(path)), fd_(std::move(fd)) {}

  std::filesystem::path path_;
  FileDescriptor fd_;
};

}  // namespace vidaroradi::data
