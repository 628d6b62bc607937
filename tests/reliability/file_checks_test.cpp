// Short versions of the checks on files in the data directory; tools/reliability runs the
// long ones.

#include <gtest/gtest.h>

#include "reliability/checks/file_checks.h"

namespace vidaroradi::reliability {
namespace {

void expectPassed(const Report& report) {
  EXPECT_TRUE(report.passed()) << report.name << "\n" << report.text();
  std::cout << report.name << "\n" << report.text();
}

TEST(FileChecksTest, NoStudentNameInClearAfterSettingOrChangingThePassword) {
  expectPassed(encryptionCanaryCheck());
}

TEST(FileChecksTest, WrongPasswordsOfEveryShapeAreRefusedWithoutTouchingTheFile) {
  expectPassed(wrongPasswordCheck(14));
}

TEST(FileChecksTest, DamagedDatabaseFilesEndAsAnErrorOrLockedNeverACrash) {
  expectPassed(damagedDatabaseCheck(24, 5));
}

TEST(FileChecksTest, HostileDatabaseFilesAreNeverAccepted) { expectPassed(hostileDatabaseCheck()); }

TEST(FileChecksTest, CorruptPreferencesGiveTheDefaultsAndAreKeptAside) {
  expectPassed(corruptPreferencesCheck(std::size_t{8} << 20));
}

}  // namespace
}  // namespace vidaroradi::reliability
