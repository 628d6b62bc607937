#pragma once

// How large a backup may be, for export and import alike: the limits follow from what this
// program writes itself, so a backup it exports always imports again, and a file that claims
// more (a zip bomb) is refused before anything is unpacked.

#include <cstdint>
#include <stdexcept>

namespace vidaroradi::data {

// A backup, or an entry of one, beyond the limits.
class BackupTooLargeError : public std::length_error {
 public:
  using std::length_error::length_error;
};

struct BackupLimits {
  // Our manifest is about 120 bytes.
  static constexpr std::uint64_t manifestBytes = std::uint64_t{64} << 10;
  // Far above a school's data (the large demo data set is a few megabytes) and within what
  // the file system of any teacher's computer takes.
  static constexpr std::uint64_t databaseBytes = std::uint64_t{2} << 30;
  // The picture store keeps 512 × 512 JPEGs of quality 90: even pure noise stays below
  // 400 KB, so the margin is wide.
  static constexpr std::uint64_t pictureBytes = std::uint64_t{1} << 20;
  // One picture per student; a hundred thousand students is beyond any school.
  static constexpr std::uint64_t pictureCount = 100'000;
};

// Adds up the entries of one backup and throws BackupTooLargeError as soon as one of them,
// or their number, goes beyond BackupLimits or the total goes beyond `totalLimit`.
class BackupBudget {
 public:
  explicit BackupBudget(std::uint64_t totalLimit = UINT64_MAX) : totalLimit_(totalLimit) {}

  void addManifest(std::uint64_t bytes);
  void addDatabase(std::uint64_t bytes);
  void addPicture(std::uint64_t bytes);

  std::uint64_t total() const { return total_; }
  std::uint64_t pictures() const { return pictures_; }

 private:
  void add(std::uint64_t bytes, std::uint64_t limit, const char* what);

  std::uint64_t totalLimit_;
  std::uint64_t total_ = 0;
  std::uint64_t pictures_ = 0;
};

}  // namespace vidaroradi::data
