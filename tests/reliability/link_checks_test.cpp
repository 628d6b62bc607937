// The short version of the check on links out of the data directory; tools/reliability runs
// the long one.

#include <gtest/gtest.h>

#include "reliability/checks/link_checks.h"

namespace vidaroradi::reliability {
namespace {

TEST(LinkChecksTest, NoLinkOutOfTheDataDirectoryIsFollowed) {
  const Report report = linkedPicturesCheck(5);
  EXPECT_TRUE(report.passed()) << report.name << "\n" << report.text();
  std::cout << report.name << "\n" << report.text();
}

}  // namespace
}  // namespace vidaroradi::reliability
