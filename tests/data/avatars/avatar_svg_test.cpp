#include "data/avatars/avatar_svg.h"

#include <gtest/gtest.h>

namespace vidaroradi::data {
namespace {

TEST(AvatarSvg, KeepsThe500MostRecentlyUsedSeeds) {
  clearAvatarCache();
  auto seed = [](int i) { return "cache-" + std::to_string(i); };
  for (int i = 0; i < 500; ++i) avatarSvg(seed(i));
  EXPECT_EQ(avatarCacheSize(), 500u);
  EXPECT_TRUE(avatarCacheContains(seed(0)));

  avatarSvg(seed(500));  // the 501st drops the least recently used: the first
  EXPECT_EQ(avatarCacheSize(), 500u);
  EXPECT_FALSE(avatarCacheContains(seed(0)));
  EXPECT_TRUE(avatarCacheContains(seed(1)));

  avatarSvg(seed(1));    // used again: now the most recent
  avatarSvg(seed(501));  // drops seed 2, not seed 1
  EXPECT_TRUE(avatarCacheContains(seed(1)));
  EXPECT_FALSE(avatarCacheContains(seed(2)));

  auto first = avatarSvg(seed(0));  // generated again, identical
  EXPECT_TRUE(avatarCacheContains(seed(0)));
  EXPECT_EQ(first, generateAvatar(sproutsStyle(), seed(0)));
  EXPECT_EQ(avatarCacheSize(), 500u);
}

TEST(AvatarSvgCache, PutReplacesAndRefreshes) {
  AvatarSvgCache cache(2);
  cache.put("a", "1");
  cache.put("b", "2");
  cache.put("a", "3");  // replaced and now the most recent
  cache.put("c", "4");  // drops b
  EXPECT_EQ(cache.take("a"), "3");
  EXPECT_FALSE(cache.contains("b"));
  EXPECT_EQ(cache.take("c"), "4");
  EXPECT_EQ(cache.take("b"), std::nullopt);
  EXPECT_EQ(cache.size(), 2u);
}

}  // namespace
}  // namespace vidaroradi::data
