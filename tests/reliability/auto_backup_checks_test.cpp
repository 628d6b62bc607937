// Short versions of the automatic-backup fault checks; tools/reliability runs the long ones.

#include <gtest/gtest.h>

#include <iostream>

#include "reliability/checks/auto_backup_checks.h"

namespace vidaroradi::reliability {
namespace {

TEST(AutoBackupFaults, KilledBackupNeverLeavesAPartialArchiveUnderItsName) {
  Report report = killAutoBackupCheck(8, ::testing::UnitTest::GetInstance()->random_seed() + 3);
  EXPECT_TRUE(report.passed()) << report.text();
  std::cout << report.text();
}

TEST(AutoBackupFaults, FullDiskFailsSayingWhichAndLeavesTheDataAlone) {
  Report report = diskFullCheck(autoBackupDiskFullCases());
  EXPECT_TRUE(report.passed()) << report.text();
  std::cout << report.text();
}

}  // namespace
}  // namespace vidaroradi::reliability
