#pragma once

// The program's version number: major.minor.patch plus a build number.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vidaroradi::data {

struct AppVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::uint64_t build = 0;

  // "1.4.0" or "1.4.0+17" (surrounding white space ignored); anything else, a leading "v"
  // or a missing number included, gives none. A missing build is 0.
  static std::optional<AppVersion> tryParse(std::string_view text);

  // Negative, zero or positive; the build number counts.
  int compareTo(const AppVersion& other) const;

  // "1.4.0+17".
  std::string toString() const;
  // "1.4.0": what users see; the build is left out.
  std::string display() const;

  friend bool operator==(const AppVersion&, const AppVersion&) = default;
  friend std::strong_ordering operator<=>(const AppVersion&, const AppVersion&) = default;
};

// The installed version from a version file {"version": "1.0.0", "build_number": "1"}:
// version+build, else the version alone, else 0.0.0+0 (also for a missing or unreadable file).
AppVersion readInstalledVersion(const std::filesystem::path& versionFile);

// The running program's installed version, from version.json in its assets directory. Read
// once per run.
const AppVersion& currentVersion();

}  // namespace vidaroradi::data

template <>
struct std::hash<vidaroradi::data::AppVersion> {
  std::size_t operator()(const vidaroradi::data::AppVersion& v) const noexcept;
};
