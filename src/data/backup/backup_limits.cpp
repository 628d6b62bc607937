/*
 * Enforces BackupLimits on one backup's entries as they are added. Each add checks the entry's own
 * cap first, then checks the running total against totalLimit_, and only then counts the entry, so
 * a throw leaves total_ unchanged.
 */
#include "data/backup/backup_limits.h"

#include <string>

namespace vidaroradi::data {

void BackupBudget::addManifest(std::uint64_t bytes) {
  add(bytes, BackupLimits::manifestBytes, "manifest");
}

void BackupBudget::addDatabase(std::uint64_t bytes) {
  add(bytes, BackupLimits::databaseBytes, "database");
}

void BackupBudget::addPicture(std::uint64_t bytes) {
  // The count rises before the size check, so a picture refused for its size still counts. The
  // 100,001st picture throws.
  if (++pictures_ > BackupLimits::pictureCount) {
    throw BackupTooLargeError("The backup would hold more than " +
                              std::to_string(BackupLimits::pictureCount) + " pictures");
  }
  add(bytes, BackupLimits::pictureBytes, "picture");
}

void BackupBudget::add(std::uint64_t bytes, std::uint64_t limit, const char* what) {
  if (bytes > limit) {
    throw BackupTooLargeError(std::string("The backup's ") + what + " is larger than " +
                              std::to_string(limit) + " bytes");
  }
  // No overflow: bytes <= limit, and the total stays below UINT64_MAX - limit here.
  if (bytes > totalLimit_ || total_ > totalLimit_ - bytes) {
    throw BackupTooLargeError("The backup is larger than " + std::to_string(totalLimit_) +
                              " bytes");
  }
  total_ += bytes;
}

}  // namespace vidaroradi::data
