// Short version of the disk-full check: a file size limit stands in for a full disk, so it
// runs without mounting anything; tools/reliability repeats it on a small tmpfs.

#include <gtest/gtest.h>

#include "reliability/checks/disk_full.h"

namespace vidaroradi::reliability {
namespace {

TEST(DiskFullTest, EveryWriteFailsVisiblyAndLeavesTheOriginalFilesAsTheyWere) {
  Report report = diskFullCheck(standardDiskFullCases());
  EXPECT_TRUE(report.passed()) << report.text();
  std::cout << report.text();
}

}  // namespace
}  // namespace vidaroradi::reliability
