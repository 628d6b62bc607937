#pragma once

// ZIP archives (libzip): writing a list of entries in memory, and reading an archive file
// entry by entry in chunks.

#include <zip.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/storage/file_descriptor.h"

namespace vidaroradi::data {

// A damaged archive, or one that unpacks to more than allowed.
class ZipFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ZipEntryToWrite {
  std::string name;         // UTF-8, "/" between parts
  std::string_view bytes;   // must stay alive until writeZip returns
  bool compressed = false;  // Deflate, or stored as is
};

// Deflate level 1: a database file shrinks nearly as much as with the usual 6, in a third of
// the time, and a backup is written while the user waits.
inline constexpr zip_uint32_t kDeflateLevel = 1;

// The encoded archive: the entries in the given order, each a regular file with the
// permission bits 644 and `modified` as its time. No directory entries.
std::string writeZip(const std::vector<ZipEntryToWrite>& entries, std::time_t modified);

// An entry whose bytes come from a file, read while the archive is written.
struct ZipFileEntryToWrite {
  std::string name;
  std::string_view bytes;      // used when `file` is empty; must stay alive until the end
  std::filesystem::path file;  // the content, read in chunks
  bool compressed = false;
  // When given, the content instead: opened only when the entry is written, one entry's file
  // at a time (a picture opened without following a link, NoFollowDirectory::openPlainFile).
  std::function<FileDescriptor()> open = {};
};

// Writes the archive to `target` (which must not exist), entry after entry, each a regular
// file with the permission bits 644 and `modified` as its time; file contents are streamed,
// never held whole in memory. The file is not flushed. A write error is thrown as
// std::system_error with the system's error code (a full disk: ENOSPC or EFBIG); on any
// failure nothing is left at `target`. `betweenSteps`, when given, is called before each
// step of about 8 KiB of output (the pacing of work done in the background).
void writeZipFile(const std::filesystem::path& target,
                  const std::vector<ZipFileEntryToWrite>& entries, std::time_t modified,
                  const std::function<void()>& betweenSteps = {});

struct ZipEntryInfo {
  std::string name;
  std::uint64_t index = 0;
  std::uint64_t size = 0;    // as declared; reading checks that it holds
  bool isDirectory = false;  // name ends in "/"; no bytes
};

// An archive file opened for reading entry by entry: nothing is unpacked until asked for,
// and an entry is unpacked in chunks into a sink, so memory stays small whatever the
// archive declares.
class ZipReader {
 public:
  // Throws ZipFormatError when the file is no readable archive.
  explicit ZipReader(const std::filesystem::path& file);
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  // Every entry, in the archive's order.
  const std::vector<ZipEntryInfo>& entries() const { return entries_; }

  // Unpacks the entry chunk by chunk into `sink`, checking its size and CRC. Throws
  // ZipFormatError when it is damaged or holds more or less than declared (nothing beyond
  // the declared size reaches the sink).
  void unpack(const ZipEntryInfo& entry,
              const std::function<void(std::string_view chunk)>& sink) const;
  // The whole entry, for small ones (the manifest).
  std::string unpackToString(const ZipEntryInfo& entry) const;

 private:
  zip_t* archive_ = nullptr;
  std::vector<ZipEntryInfo> entries_;
};

}  // namespace vidaroradi::data
