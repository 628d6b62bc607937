/*
 * Serves Sprouts-style avatar SVGs by seed from one process-wide least-recently-used cache.
 * avatarSvg looks the seed up under cacheMutex and, on a miss, generates the text with the lock
 * released, then stores it. Every access to the cache instance goes through cacheMutex.
 */
#include "data/avatars/avatar_svg.h"

#include <mutex>

#include "data/avatars/sprouts_style.h"

namespace vidaroradi::data {

std::optional<std::string> AvatarSvgCache::take(const std::string& seed) {
  auto found = index_.find(seed);
  if (found == index_.end()) return std::nullopt;
  // splice moves the list node without invalidating iterators, so the iterator kept in index_
  // stays valid.
  entries_.splice(entries_.begin(), entries_, found->second);
  return found->second->second;
}

void AvatarSvgCache::put(const std::string& seed, std::string svg) {
  if (auto found = index_.find(seed); found != index_.end()) {
    found->second->second = std::move(svg);
    entries_.splice(entries_.begin(), entries_, found->second);
    return;
  }
  entries_.emplace_front(seed, std::move(svg));
  index_.emplace(seed, entries_.begin());
  if (entries_.size() > capacity_) {
    // The key is erased from the index before pop_back destroys the string it is read from. With
    // capacity 500, the 501st distinct seed drops the least recently used one.
    index_.erase(entries_.back().first);
    entries_.pop_back();
  }
}

void AvatarSvgCache::clear() {
  entries_.clear();
  index_.clear();
}

namespace {

std::mutex cacheMutex;
AvatarSvgCache& cache() {
  static AvatarSvgCache instance(avatarCacheCapacity);
  return instance;
}

}  // namespace

const AvatarStyle& sproutsStyle() {
  // A function-local static is initialised once, also when threads race for it.
  static const AvatarStyle style = AvatarStyle::parse(sproutsStyleJson());
  return style;
}

std::string avatarSvg(std::string_view seed) {
  std::string key(seed);
  {
    std::lock_guard lock(cacheMutex);
    if (auto cached = cache().take(key)) return *cached;
  }
  // Generated outside the lock; two threads that miss the same seed make the same text.
  auto svg = generateAvatar(sproutsStyle(), key);
  std::lock_guard lock(cacheMutex);
  // If another thread stored the same seed meanwhile, put only replaces the equal text and moves
  // it to the front.
  cache().put(key, svg);
  return svg;
}

std::size_t avatarCacheSize() {
  std::lock_guard lock(cacheMutex);
  return cache().size();
}

bool avatarCacheContains(std::string_view seed) {
  std::lock_guard lock(cacheMutex);
  return cache().contains(std::string(seed));
}

void clearAvatarCache() {
  std::lock_guard lock(cacheMutex);
  cache().clear();
}

}  // namespace vidaroradi::data
