#pragma once

// ZIP archives in memory (libzip): writing a list of entries, and reading every entry of an
// archive with a bound on what it unpacks.

#include <zip.h>

#include <cstdint>
#include <ctime>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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

struct ZipEntry {
  std::string name;
  bool isDirectory = false;  // name ends in "/"; no bytes
  std::string bytes;
};

// Every entry of the archive, in the archive's order, unpacked and checked (CRC, sizes).
// Throws ZipFormatError when the archive is damaged, or when the files' sizes together,
// declared or actually unpacked, exceed `limit` bytes; memory stays within the limit.
std::vector<ZipEntry> readZip(std::string_view archive, std::uint64_t limit);

}  // namespace vidaroradi::data
