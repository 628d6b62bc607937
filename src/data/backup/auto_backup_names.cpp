/*
 * Builds and recognises automatic backup names from a local time stamp. It chooses which of them
 * rotation removes by sorting the names as text, and decides from local calendar days whether a
 * backup is due.
 */
#include "data/backup/auto_backup_names.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "l10n/formatting.h"

namespace vidaroradi::data {

namespace {

constexpr std::string_view kPrefix = "Vidaroradi-Auto-";
constexpr std::string_view kSuffix = ".vidaroradi";
// "2026-12-15T14-03-00": '9' stands for a digit.
constexpr std::string_view kStampShape = "9999-99-99T99-99-99";

}  // namespace

std::string autoBackupFileName(domain::DateTime now) {
  const auto f = l10n::localFields(now);
  std::array<char, 32> stamp{};
  std::snprintf(stamp.data(), stamp.size(), "%04d-%02d-%02dT%02d-%02d-%02d", f.year, f.month,
                f.day, f.hour, f.minute, f.second);
  return std::string(kPrefix) + stamp.data() + std::string(kSuffix);
}

bool isAutoBackupFileName(std::string_view name) {
  // Checking the length first keeps the substr below in range and rejects anything before or after
  // the pattern.
  if (name.size() != kPrefix.size() + kStampShape.size() + kSuffix.size()) return false;
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return false;
  const std::string_view stamp = name.substr(kPrefix.size(), kStampShape.size());
  for (std::size_t i = 0; i < kStampShape.size(); ++i) {
    const bool digit = stamp[i] >= '0' && stamp[i] <= '9';
    if (kStampShape[i] == '9' ? !digit : stamp[i] != kStampShape[i]) return false;
  }
  return true;
}

std::vector<std::string> autoBackupsBeyond(std::vector<std::string> names, int keep) {
  std::erase_if(names, [](const std::string& n) { return !isAutoBackupFileName(n); });
  std::sort(names.begin(), names.end());
  // Sorting as text puts the oldest first because every field is zero-padded; unique then drops
  // names given twice.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  const auto kept = static_cast<std::size_t>(std::max(keep, 0));
  if (names.size() <= kept) return {};
  // Keeps the first size minus keep names, the oldest: 5 names with keep 2 return the 3 oldest,
  // and a negative keep counts as 0.
  names.resize(names.size() - kept);
  return names;
}

bool autoBackupDue(const domain::DateTime* last, domain::DateTime now) {
  if (!last) return true;
  const auto a = l10n::localFields(*last);
  const auto b = l10n::localFields(now);
  return a.year != b.year || a.month != b.month || a.day != b.day;
}

}  // namespace vidaroradi::data
