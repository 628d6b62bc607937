// The hostile student lists of tools/reliability, with the same limits.

#include <gtest/gtest.h>

#include <iostream>

#include "reliability/checks/hostile_lists.h"

namespace vidaroradi::reliability {
namespace {

TEST(ListChecksTest, HostileListsStayWithinMemoryAndTime) {
  const Report report = hostileListCheck(150.0 * 1048576, 2.0);
  EXPECT_TRUE(report.passed()) << report.name << "\n" << report.text();
  std::cout << report.name << "\n" << report.text();
}

}  // namespace
}  // namespace vidaroradi::reliability
