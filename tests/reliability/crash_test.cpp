// Short versions of the kill -9 checks; tools/reliability runs the long ones.

#include <gtest/gtest.h>

#include "reliability/checks/crash_checks.h"

namespace vidaroradi::reliability {
namespace {

// The seed follows gtest's random seed, so rerunning with the same --gtest_random_seed repeats the
// same kill moments.
TEST(KillTest, WriterKilledAtARandomMomentLosesNoAcknowledgedCommit) {
  Report report = killWriterCheck(12, ::testing::UnitTest::GetInstance()->random_seed() + 1);
  EXPECT_TRUE(report.passed()) << report.text();
  std::cout << report.text();
}

TEST(KillTest, PasswordPathsKilledAtARandomMomentKeepExactlyOnePasswordAndAllRows) {
  // Each of the three password changes gets its own report; a failure names the change it came
  // from.
  for (PasswordChange change :
       {PasswordChange::set, PasswordChange::change, PasswordChange::remove}) {
    Report report = killPasswordCheck(change, 4, 11);
    EXPECT_TRUE(report.passed()) << passwordChangeName(change) << "\n" << report.text();
    std::cout << report.name << "\n" << report.text();
  }
}

// The report is printed even when it passes, so its figures appear in the test output.
TEST(KillTest, ImportKilledAtARandomMomentOpensTheOldOrTheNewDataNeverEmpty) {
  Report report = killImportCheck(10, 30, 5);
  EXPECT_TRUE(report.passed()) << report.text();
  std::cout << report.name << "\n" << report.text();
}

}  // namespace
}  // namespace vidaroradi::reliability
