// A backup file the user may not read is reported as such, not as an invalid backup.

#include "data/backup/backup_reader.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/database/database_fixture.h"

namespace vidaroradi::data {
namespace {

// The reason readBackupFile gives, as seen by a user without read permission: run in a child
// that drops root to "nobody" first (root reads any file). 0 = "unreadable", 1 = "invalid",
// 2 = another reason or none, 3 = the privileges could not be dropped.
int readAsUnprivilegedUser(const std::filesystem::path& file) {
  const pid_t child = fork();
  if (child == 0) {
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 ||
                             ::setuid(65534) != 0)) {
      _exit(3);
    }
    try {
      readBackupFile(file, 1 << 20);
    } catch (const InvalidBackupException& error) {
      _exit(error.reason() == InvalidBackupException::unreadable ? 0
            : error.reason() == InvalidBackupException::invalid  ? 1
                                                                 : 2);
    } catch (...) {
    }
    _exit(2);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(BackupReaderTest, FileWithoutReadPermissionIsUnreadableNotInvalid) {
  testing::TempDir dir;
  // The directory may be entered by everyone; the backup itself is readable by nobody.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
  const auto backup = dir.path() / "sicherung.vidaroradi";
  testing::writeFile(backup, "PK\x03\x04 not opened anyway");
  std::filesystem::permissions(backup, std::filesystem::perms::none);
  EXPECT_EQ(readAsUnprivilegedUser(backup), 0);

  // Readable but no backup: invalid, as before.
  std::filesystem::permissions(backup, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
  EXPECT_EQ(readAsUnprivilegedUser(backup), 1);
}

}  // namespace
}  // namespace vidaroradi::data
