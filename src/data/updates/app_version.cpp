/*
 * Parses, compares and prints versions of the form major.minor.patch with an optional +build, and
 * finds the installed version. readInstalledVersion takes the "version" and "build_number" strings
 * from a JSON file and passes them to tryParse, first joined with "+" and then the version alone.
 * currentVersion keeps that result for the rest of the run. Comparison and hashing use all four
 * numbers, so two versions that differ only in build are distinct.
 */
#include "data/updates/app_version.h"

#include <charconv>
#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "data/install_paths.h"

namespace vidaroradi::data {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Reads one run of ASCII digits at the front of text; none when there is none or it
// does not fit.
std::optional<std::uint64_t> takeNumber(std::string_view& text) {
  // Only digits count, so a sign is refused, and leading zeros are accepted: "007" gives 7.
  std::size_t length = 0;
  while (length < text.size() && isDigit(text[length])) ++length;
  if (length == 0) return std::nullopt;
  std::uint64_t value = 0;
  // from_chars reports result_out_of_range for a run too large for 64 bits; then no number is
  // taken and text is left untouched.
  auto [end, error] = std::from_chars(text.data(), text.data() + length, value);
  if (error != std::errc() || end != text.data() + length) return std::nullopt;
  text.remove_prefix(length);
  return value;
}

bool takeChar(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

std::string stringMember(const nlohmann::json& object, const char* name) {
  auto it = object.find(name);
  if (it == object.end() || !it->is_string()) return {};
  return it->get<std::string>();
}

}  // namespace

std::optional<AppVersion> AppVersion::tryParse(std::string_view text) {
  text = trim(text);
  AppVersion v;
  auto major = takeNumber(text);
  // Each part must be followed by its separator: "1.4" fails at the second '.', and "v1.4.0" fails
  // at the first number.
  if (!major || !takeChar(text, '.')) return std::nullopt;
  auto minor = takeNumber(text);
  if (!minor || !takeChar(text, '.')) return std::nullopt;
  auto patch = takeNumber(text);
  if (!patch) return std::nullopt;
  v.major = *major;
  v.minor = *minor;
  v.patch = *patch;
  // A '+' must be followed by digits, so "1.4.0+" gives none, while a missing '+' leaves build at
  // 0.
  if (takeChar(text, '+')) {
    auto build = takeNumber(text);
    if (!build) return std::nullopt;
    v.build = *build;
  }
  // Anything left over, such as "-rc1" in "1.4.0-rc1", rejects the whole text.
  if (!text.empty()) return std::nullopt;
  return v;
}

int AppVersion::compareTo(const AppVersion& other) const {
  // The defaulted ordering compares major, minor, patch and then build, so 1.4.0+17 against
  // 1.4.0+3 gives 1.
  auto order = *this <=> other;
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

std::string AppVersion::toString() const { return display() + "+" + std::to_string(build); }

std::string AppVersion::display() const {
  // std::to_string of an integer is locale-independent.
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

AppVersion readInstalledVersion(const std::filesystem::path& versionFile) {
  std::string version;
  std::string buildNumber;
  std::ifstream in(versionFile, std::ios::binary);
  if (in) {
    std::stringstream content;
    content << in.rdbuf();
    // Parsed without exceptions: malformed JSON yields a non-object, so both strings stay empty.
    auto json = nlohmann::json::parse(content.str(), nullptr, /*allow_exceptions=*/false);
    if (json.is_object()) {
      version = stringMember(json, "version");
      buildNumber = stringMember(json, "build_number");
    }
  }
  // When build_number is absent or not a string, "1.0.0+" fails here and the version alone is
  // tried next. A malformed version ends at 0.0.0+0.
  if (auto full = AppVersion::tryParse(version + "+" + buildNumber)) return *full;
  if (auto plain = AppVersion::tryParse(version)) return *plain;
  return AppVersion{};
}

const AppVersion& currentVersion() {
  // A function-local static: the file is read on the first call only, and later changes to it are
  // not seen.
  static const AppVersion installed = readInstalledVersion(assetsDirectory() / "version.json");
  return installed;
}

}  // namespace vidaroradi::data

std::size_t std::hash<vidaroradi::data::AppVersion>::operator()(
    const vidaroradi::data::AppVersion& v) const noexcept {
  std::size_t seed = 0;
  // Each part's hash is mixed into the seed together with shifted copies of the seed, so the order
  // of the parts affects the result.
  for (auto part : {v.major, v.minor, v.patch, v.build})
    seed ^= std::hash<std::uint64_t>{}(part) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
  return seed;
}
