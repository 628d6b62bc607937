/*
 * Tests how database files are opened, recognised and re-keyed on disk, each in its own temporary
 * directory. quoteKey is checked for quoting alone, and isEncryptedDatabaseFile is run against
 * files whose first bytes decide whether they count as encrypted. Empty files become new plain
 * databases; short or random files refuse every password without being written to, while a damaged
 * plain file reports the engine's own error. changeKey is followed through setting, changing and
 * removing a password on one open object, and a rekey that fails part-way must leave the file, the
 * key and the connection as they were.
 */
#include <gtest/gtest.h>

#include <random>

#include "data/session.h"
#include "database_fixture.h"

namespace vidaroradi::data {
namespace {

using testing::DatabaseTest;
using testing::firstBytes;
using testing::kPlainHeader;
using testing::writeFile;

// A new database holds one distribution preset, so a count of 1 shows that the file could be
// opened and read.
std::size_t presetCount(const std::shared_ptr<AppDatabase>& db) {
  return waitFor(db->read([](ReadContext& c) { return c.select<DistributionPreset>().size(); }));
}

// Records failures with ADD_FAILURE instead of aborting, so a loop over passwords carries on after
// a bad case; only WrongPasswordException with its exact message passes.
void expectWrongPassword(Task<std::shared_ptr<AppDatabase>> opening, const std::string& what) {
  try {
    waitFor(opening);
    ADD_FAILURE() << what << ": opened";
  } catch (const WrongPasswordException& e) {
    EXPECT_STREQ(e.what(), "Wrong password");
  } catch (const std::exception& e) {
    ADD_FAILURE() << what << ": " << e.what();
  }
}

TEST(QuoteKey, DoublesSingleQuotes) {
  EXPECT_EQ(quoteKey(""), "''");
  EXPECT_EQ(quoteKey("abc"), "'abc'");
  EXPECT_EQ(quoteKey("it's"), "'it''s'");
  // Each of the two inner quotes is doubled to give four, and the wrapping pair makes six.
  EXPECT_EQ(quoteKey("''"), "''''''");
}

using DatabaseFileTest = DatabaseTest;

TEST_F(DatabaseFileTest, HeaderDecidesWhetherAFileCountsAsEncrypted) {
  struct Case {
    std::string name;
    std::string bytes;
    bool encrypted;
  };
  // Fixed seed 7, so the random header is the same in every run.
  std::string random(4096, '\0');
  std::mt19937 generator(7);
  for (auto& c : random) c = static_cast<char>(generator());
  const std::vector<Case> cases = {
      {"empty", "", false},
      {"plain header", kPlainHeader + std::string(100, 'x'), false},
      {"ten bytes", "0123456789", true},
      {"header without its NUL", "SQLite format 3", true},
      {"random bytes", random, true},
  };
  for (const auto& c : cases) {
    // Every case overwrites the same file, so the result depends only on that case's bytes.
    writeFile(file(), c.bytes);
    EXPECT_EQ(isEncryptedDatabaseFile(file()), c.encrypted) << c.name;
  }
  std::filesystem::remove(file());
  // A file that does not exist is reported as not encrypted rather than causing an error.
  EXPECT_FALSE(isEncryptedDatabaseFile(file())) << "missing file";
}

TEST_F(DatabaseFileTest, EmptyFileOpensAsANewPlainDatabase) {
  writeFile(file(), "");
  auto db = open();
  // The default preset shows that the empty file was set up as a new database.
  EXPECT_EQ(presetCount(db), 1u);
  waitFor(db->close());
  // The plain header appears once close has written the file.
  EXPECT_EQ(firstBytes(file()), kPlainHeader);
}

TEST_F(DatabaseFileTest, ShortAndRandomFilesRejectEveryPassword) {
  std::string random(8192, '\0');
  std::mt19937 generator(11);
  for (auto& c : random) c = static_cast<char>(generator());
  for (const auto& bytes : {std::string("0123456789"), random}) {
    writeFile(file(), bytes);
    // The empty password and a password containing a quote are rejected the same way as an
    // ordinary one.
    for (const std::string password : {"", "secret", "it's"}) {
      expectWrongPassword(openDatabaseFile(file(), password), "password '" + password + "'");
    }
    // Nothing was written into the foreign file.
    EXPECT_EQ(firstBytes(file(), bytes.size()), bytes);
  }
}

TEST_F(DatabaseFileTest, DamagedPlainFileGivesTheEnginesErrorNotWrongPassword) {
  std::string bytes = kPlainHeader;
  // Deterministic filler (i * 7 % 251) after a valid plain header, so the file claims to be plain
  // but its pages are unreadable.
  for (int i = 0; i < 5000; ++i) bytes += static_cast<char>(i * 7 % 251);
  writeFile(file(), bytes);
  try {
    open();
    FAIL() << "opened a damaged file";
  } catch (const WrongPasswordException&) {
    FAIL() << "no password was given";
  } catch (const SqliteError& e) {
    // The engine's message comes through unchanged instead of being turned into a wrong-password
    // error.
    EXPECT_EQ(std::string(e.what()), "file is encrypted or is not a database");
  }
}

TEST_F(DatabaseFileTest, PasswordRoundTripThroughTheSameDatabaseObject) {
  auto db = open();
  auto classId = waitFor(db->write([](WriteContext& ctx) {
    return ctx.insert(SchoolClassPatch{
        .name = "7b", .startYear = 2024, .secondHalfStart = domain::DateTime::fromSeconds(0)});
  }));
  // Double quotes and single quotes together exercise the key quoting in changeKey.
  const std::string first = "it's \"quoted\" ''";
  const std::string second = "zweites Passwört";

  // Set: the file is encrypted at once, the same object goes on working.
  waitFor(db->changeKey(first));
  EXPECT_NE(firstBytes(file()), kPlainHeader);
  EXPECT_EQ(presetCount(db), 1u);
  waitFor(db->close());
  // Without a key, the engine sees an encrypted file as no database at all and throws SqliteError,
  // not WrongPasswordException.
  EXPECT_THROW(open(), SqliteError);  // without the password it is no database at all
  expectWrongPassword(openDatabaseFile(file(), "x"), "wrong password after set");
  expectWrongPassword(openDatabaseFile(file(), ""), "empty password after set");
  db = open(first);
  // A separate connection opened with the same password reads user_version, showing the schema
  // version survived encryption.
  EXPECT_EQ(testing::queryInt(file(), "PRAGMA user_version", first), AppDatabase::schemaVersion);

  // Change: old fails, new works; rows, version and id counter come along.
  waitFor(db->changeKey(second));
  EXPECT_NE(firstBytes(file()), kPlainHeader);
  waitFor(db->close());
  expectWrongPassword(openDatabaseFile(file(), first), "old password after change");
  db = open(second);

  // Remove: plain header, opens without a password.
  waitFor(db->changeKey(std::nullopt));
  EXPECT_EQ(firstBytes(file()), kPlainHeader);
  waitFor(db->close());
  db = open();
  // A single write reads the classes, deletes the old one, inserts a new one and reads
  // user_version, so all three are seen after the password was removed.
  auto [classes, nextId, version] = waitFor(db->write([](WriteContext& ctx) {
    auto rows = ctx.select<SchoolClass>();
    ctx.removeById<SchoolClass>(rows.at(0).id);
    auto id = ctx.insert(SchoolClassPatch{
        .name = "8a", .startYear = 2025, .secondHalfStart = domain::DateTime::fromSeconds(0)});
    auto s = ctx.connection().prepare("PRAGMA user_version");
    s.step();
    return std::make_tuple(rows, id, s.getInt64(0));
  }));
  ASSERT_EQ(classes.size(), 1u);
  EXPECT_EQ(classes[0].id, classId);
  EXPECT_EQ(classes[0].name, "7b");
  EXPECT_EQ(nextId, classId + 1);  // AUTOINCREMENT kept its counter through the copies
  EXPECT_EQ(version, AppDatabase::schemaVersion);
  // A successful rekey removes its ".rekey" copy.
  EXPECT_FALSE(std::filesystem::exists(file().string() + ".rekey"));
}

TEST_F(DatabaseFileTest, FailedEncryptionLeavesFileKeyAndConnectionAsTheyWere) {
  auto db = open();
  // A directory where the copy would go makes the export fail part-way.
  std::filesystem::create_directories(file().string() + ".rekey/blocker");
  // changeKey throws, and the checks that follow show nothing was changed: the same header, the
  // same object still reading, and the file reopening without a password.
  EXPECT_ANY_THROW(waitFor(db->changeKey(std::string("secret"))));
  EXPECT_EQ(firstBytes(file()), kPlainHeader);
  EXPECT_EQ(presetCount(db), 1u);
  waitFor(db->close());
  EXPECT_EQ(presetCount(open()), 1u);
}

}  // namespace
}  // namespace vidaroradi::data
