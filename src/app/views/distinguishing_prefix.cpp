#include "app/views/distinguishing_prefix.h"

#include <algorithm>
#include <numeric>

#include "app/grapheme.h"

namespace vidaroradi::app {

namespace {

std::size_t commonStart(const std::string& a, const std::string& b) {
  const auto limit = std::min(a.size(), b.size());
  std::size_t n = 0;
  while (n < limit && a[n] == b[n]) ++n;
  return n;
}

// The shortest start of the text, in whole characters, longer than `shared` bytes.
std::string startBeyond(const std::string& text, std::size_t shared) {
  if (shared >= text.size()) return text;
  for (int count = 1;; ++count) {
    std::string start = leadingCharacters(text, count);
    if (start.size() > shared || start.size() >= text.size()) return start;
  }
}

}  // namespace

std::vector<std::string> distinguishingPrefixes(const std::vector<std::string>& texts) {
  // In byte order, the text sharing the longest start with another is next to it.
  std::vector<std::size_t> order(texts.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return texts[a] < texts[b]; });
  std::vector<std::size_t> shared(texts.size(), 0);
  for (std::size_t k = 0; k + 1 < order.size(); ++k) {
    const std::string& a = texts[order[k]];
    const std::string& b = texts[order[k + 1]];
    // A text that is the start of the next one (or equal to it) shares all of itself.
    const std::size_t common = commonStart(a, b);
    shared[order[k]] = std::max(shared[order[k]], common);
    shared[order[k + 1]] = std::max(shared[order[k + 1]], common);
  }
  std::vector<std::string> prefixes;
  prefixes.reserve(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) prefixes.push_back(startBeyond(texts[i], shared[i]));
  return prefixes;
}

}  // namespace vidaroradi::app
