// Short versions of the backup checks; tools/reliability runs the long ones.

#include <gtest/gtest.h>

#include "reliability/checks/backup_checks.h"
#include "reliability/checks/file_checks.h"

#include "data/async/main_loop.h"
#include "data/backup/backup_service.h"

namespace vidaroradi::reliability {
namespace {

void expectPassed(const Report& report) {
  EXPECT_TRUE(report.passed()) << report.name << "\n" << report.text();
  // The report is printed on success too, so its figures appear in every test log.
  std::cout << report.name << "\n" << report.text();
}

TEST(BackupChecksTest, CraftedEntryNamesCreateNoFileOutsideTheData) {
  expectPassed(craftedNamesCheck());
}

TEST(BackupChecksTest, ZipBombsAreRefusedWithBoundedMemory) {
  // 16 << 20 is a 16 MiB unpack limit, and 1024 is the number of entries in the many-entry cases.
  expectPassed(zipBombCheck(std::uint64_t{16} << 20, 1024));
}

TEST(BackupChecksTest, HostileDatabasesInABackupAreNeverAccepted) {
  expectPassed(hostileBackupCheck());
}

TEST(BackupChecksTest, EncryptedBackupsMustOpenWithTheirPasswordBeforeAnythingMoves) {
  expectPassed(encryptedBackupCheck());
}

TEST(BackupChecksTest, RoundTripKeepsRowsVersionAndPictures) { expectPassed(backupRoundTripCheck()); }

TEST(BackupChecksTest, EncryptedBackupHoldsNoNameInClear) {
  // The export callback writes one backup of the database it is given into the paths' root and
  // returns a list holding just that archive.
  expectPassed(encryptionCanaryCheck([](const auto& database, const auto& paths) {
    const auto file = paths.root / "canary.vidaroradi";
    vidaroradi::waitFor(data::BackupService().exportBackup(database, paths, file));
    return std::vector<std::filesystem::path>{file};
  }));
}

}  // namespace
}  // namespace vidaroradi::reliability
