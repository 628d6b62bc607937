// Data set aside under "replaced" and a password: what the next start does with a change that
// was cut short (a real kill is in tests/reliability), which files count as damaged, and
// which failures count as a full disk.

#include "data/storage/set_aside_encryption.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

#include "data/database/database_fixture.h"
#include "data/database/sqlite.h"
#include "data/storage/app_paths.h"

namespace vidaroradi::data {
namespace {

namespace fs = std::filesystem;
using testing::firstBytes;
using testing::kPlainHeader;
using testing::queryInt;
using testing::writeFile;

const std::string kKey = "Kreide";

// A plain database whose first page is broken behind its header: it reads as plain, opens
// as nothing.
void damage(const fs::path& file) {
  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::fill(bytes.begin() + 100, bytes.begin() + 1024, '\x7f');
  writeFile(file, bytes);
}

void createData(const fs::path& file, const std::optional<std::string>& key = std::nullopt) {
  fs::create_directories(file.parent_path());
  auto database = waitFor(openDatabaseFile(file, key));
  waitFor(database->write([](WriteContext& c) {
    c.insert(SchoolClassPatch{.name = "7b", .startYear = 2024,
                              .secondHalfStart = domain::DateTime::fromSeconds(1)});
  }));
  waitFor(database->close());
}

class SetAsideTest : public ::testing::Test {
 protected:
  SetAsideTest() {
    createData(aside);
    createData(paths.databaseFile());
  }
  // The state a kill leaves between preparing and the data's own encryption: the marker, an
  // encrypted copy beside the plain set-aside file, and a damaged one named for deletion.
  void interruptAfterPreparing() {
    createData(damaged);
    damage(damaged);
    prepareSetAsideEncryption(paths, kKey, {damaged});
    ASSERT_TRUE(fs::exists(paths.root / "password-change"));
    ASSERT_TRUE(fs::exists(aside.string() + ".encrypting"));
  }

  testing::TempDir dir;
  AppPaths paths{dir.path() / "data"};
  fs::path aside = paths.root / "replaced" / "2024-05-01T12-30-05" / "vidaroradi.sqlite";
  fs::path damaged = paths.root / "replaced" / "2024-06-01T08-00-00" / "vidaroradi.sqlite";
};

TEST_F(SetAsideTest, StartAfterTheDataWereEncryptedFinishesForTheSetAsideCopies) {
  interruptAfterPreparing();
  // The data's encrypted copy had replaced the plain file when the program died.
  fs::remove(paths.databaseFile());
  createData(paths.databaseFile(), kKey);
  writeFile(paths.databaseFile().string() + ".rekey", kPlainHeader + "a plain copy of the data");

  recoverInterruptedPasswordChange(paths);

  EXPECT_NE(firstBytes(aside), kPlainHeader);
  EXPECT_EQ(queryInt(aside, "SELECT count(*) FROM \"school_classes\"", kKey), 1);
  EXPECT_FALSE(fs::exists(damaged));
  EXPECT_FALSE(fs::exists(aside.string() + ".encrypting"));
  EXPECT_FALSE(fs::exists(paths.root / "password-change"));
  EXPECT_FALSE(fs::exists(paths.databaseFile().string() + ".rekey"));
}

TEST_F(SetAsideTest, StartBeforeTheDataWereEncryptedUndoesAndKeepsEverything) {
  interruptAfterPreparing();
  recoverInterruptedPasswordChange(paths);
  EXPECT_EQ(firstBytes(aside), kPlainHeader);
  EXPECT_EQ(queryInt(aside, "SELECT count(*) FROM \"school_classes\""), 1);
  // Nothing was deleted: the password was never set.
  EXPECT_TRUE(fs::exists(damaged));
  EXPECT_FALSE(fs::exists(aside.string() + ".encrypting"));
  EXPECT_FALSE(fs::exists(paths.root / "password-change"));
}

TEST_F(SetAsideTest, OnlyFilesThatCannotBeReadOrAreForeignCountAsDamaged) {
  createData(damaged);
  damage(damaged);
  const auto foreign = paths.root / "replaced" / "2024-07-01T08-00-00" / "vidaroradi.sqlite";
  createData(foreign);
  Connection::open(foreign.string()).exec("CREATE TABLE \"fremd\" (\"x\")");
  auto found = inspectSetAsideDatabases(paths);
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return a.file < b.file; });
  EXPECT_EQ(found, (std::vector<SetAsideDatabase>{
                       {aside, SetAsideDatabase::Damage::none},
                       {damaged, SetAsideDatabase::Damage::unreadable},
                       {foreign, SetAsideDatabase::Damage::foreign}}));
}

TEST(DiskFull, FullDisksQuotasAndSizeLimitsCountOthersDoNot) {
  const auto failure = [](auto error) { return std::make_exception_ptr(error); };
  EXPECT_TRUE(isDiskFullError(failure(SqliteError(SQLITE_FULL, "database or disk is full"))));
  EXPECT_TRUE(isDiskFullError(failure(std::system_error(ENOSPC, std::generic_category()))));
  EXPECT_TRUE(isDiskFullError(failure(std::system_error(EDQUOT, std::generic_category()))));
  EXPECT_TRUE(isDiskFullError(failure(std::system_error(EFBIG, std::generic_category()))));
  EXPECT_FALSE(isDiskFullError(failure(SqliteError(SQLITE_CORRUPT, "malformed"))));
  EXPECT_FALSE(isDiskFullError(failure(std::system_error(EACCES, std::generic_category()))));
  EXPECT_FALSE(isDiskFullError(failure(std::runtime_error("disk full"))));
}

}  // namespace
}  // namespace vidaroradi::data
