#pragma once

// The generated drawing of a student, by avatar seed, in the program's "Sprouts" style.

#include <cstddef>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "data/avatars/avatar_generator.h"

namespace vidaroradi::data {

// Generated SVG texts by seed, least recently used first out. Not locked: avatarSvg guards
// its one instance.
class AvatarSvgCache {
 public:
  explicit AvatarSvgCache(std::size_t capacity) : capacity_(capacity) {}

  // The text for a seed, now the most recently used; none when not cached.
  std::optional<std::string> take(const std::string& seed);
  // Stores the text as the most recently used and drops the least recently used beyond
  // the capacity.
  void put(const std::string& seed, std::string svg);

  bool contains(const std::string& seed) const { return index_.count(seed) != 0; }
  std::size_t size() const { return entries_.size(); }
  void clear();

 private:
  using Entries = std::list<std::pair<std::string, std::string>>;  // most recent first
  std::size_t capacity_;
  Entries entries_;
  std::unordered_map<std::string, Entries::iterator> index_;
};

inline constexpr std::size_t avatarCacheCapacity = 500;

// The Sprouts style from the assets directory, parsed at its first use and kept for the run.
const AvatarStyle& sproutsStyle();

// The SVG text of the drawing for a seed: the same seed gives the same text. Callers pass
// a non-empty seed (the avatar view uses "student" for students without one). Safe from
// any thread.
std::string avatarSvg(std::string_view seed);

// The state of avatarSvg's cache.
std::size_t avatarCacheSize();
bool avatarCacheContains(std::string_view seed);
void clearAvatarCache();

}  // namespace vidaroradi::data
