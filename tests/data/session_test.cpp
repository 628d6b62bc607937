/*
 * Tests DatabaseSession, which opens the application's database file from AppPaths. Its observable
 * state moves from loading to data (open or locked) or to an error. The tests cover creating the
 * file on first start, setting, changing and removing a password, and unlocking. They also cover
 * the afterOpen hook, refusing damaged files, stubs, links and directories, and removing leftover
 * copies from an interrupted re-encryption. Finally they check replaceData: it closes the file,
 * runs an action, reopens even when the action fails, and reports progress only while it runs.
 * File contents are checked through their first bytes, against the plain header.
 */
#include "data/session.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <stdexcept>
#include <vector>

#include "data/database/database_file.h"
#include "database/database_fixture.h"
#include "reliability/checks/hostile_database.h"
#include "support/test_main_loop.h"

namespace vidaroradi::data {
namespace {

using testing::firstBytes;
using testing::kPlainHeader;
using testing::TempDir;

// The generator is seeded, so each case produces the same bytes on every run; each generator
// output is truncated to one char.
std::string randomBytes(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  std::mt19937 generator(seed);
  for (auto& c : bytes) c = static_cast<char>(generator());
  return bytes;
}

class SessionTest : public ::testing::Test {
 protected:
  // The root lies several directories deep and does not exist yet, so the first build must create
  // the whole path.
  AppPaths paths() const { return AppPaths{dir_.path() / "not" / "yet" / "there"}; }

  // Throws with the session's error message unless the state holds DatabaseOpen, so a failing test
  // reports why the database is not open.
  static const DatabaseOpen& openState(const DatabaseSession& session) {
    const auto& value = session.state().value();
    if (!value || !std::holds_alternative<DatabaseOpen>(*value)) {
      throw std::runtime_error("state is not DatabaseOpen: " + session.state().errorMessage());
    }
    return std::get<DatabaseOpen>(*value);
  }
  static bool isLocked(const DatabaseSession& session) {
    const auto& value = session.state().value();
    // isData is checked first, so a loading or error state reports false before the value is read.
    return session.state().isData() && std::holds_alternative<DatabaseLocked>(*value);
  }

  TempDir dir_;
};

TEST_F(SessionTest, FirstStartCreatesTheDirectoryAndAPlainDatabase) {
  DatabaseSession session(paths());
  EXPECT_TRUE(session.state().isLoading());
  int hookCalls = 0;
  session.afterOpen = [&](const std::shared_ptr<AppDatabase>& db, const AppPaths&) -> Task<void> {
    ++hookCalls;
    EXPECT_EQ(db, session.database());
    throw std::runtime_error("clean-up failed");  // must not reach anybody
  };
  // build completes without throwing, so the hook's exception does not surface through it.
  waitFor(session.build());
  EXPECT_FALSE(openState(session).encrypted);
  EXPECT_EQ(hookCalls, 1);
  EXPECT_EQ(firstBytes(paths().databaseFile()), kPlainHeader);
  // A plain database matches no password, not even an empty one.
  for (const std::string candidate : {"", "x", " "}) {
    EXPECT_FALSE(session.checkPassword(candidate)) << "'" << candidate << "'";
  }
  waitFor(session.close());
  // After close, the session no longer hands out a database.
  EXPECT_EQ(session.database(), nullptr);
}

TEST_F(SessionTest, PasswordIsAskedAfterSettingItAndNoLongerAfterRemovingIt) {
  {
    DatabaseSession session(paths());
    waitFor(session.build());
    auto db = session.database();
    // The password contains a quote, so the check shows it is handled as data and not as part of
    // any text.
    waitFor(session.changePassword(std::string("ge'heim")));
    EXPECT_TRUE(openState(session).encrypted);
    EXPECT_EQ(openState(session).database, db);  // same object, repositories keep it
    EXPECT_TRUE(session.checkPassword("ge'heim"));
    EXPECT_FALSE(session.checkPassword("geheim"));
    EXPECT_NE(firstBytes(paths().databaseFile()), kPlainHeader);
    waitFor(session.close());
  }
  {
    DatabaseSession session(paths());
    int hookCalls = 0;
    session.afterOpen = [&](const std::shared_ptr<AppDatabase>&, const AppPaths&) -> Task<void> {
      ++hookCalls;
      co_return;
    };
    waitFor(session.build());
    EXPECT_TRUE(isLocked(session));
    // A wrong password and an empty one both return false and leave the session locked.
    EXPECT_FALSE(waitFor(session.unlock("geheim")));
    EXPECT_FALSE(waitFor(session.unlock("")));
    EXPECT_TRUE(isLocked(session));
    EXPECT_TRUE(waitFor(session.unlock("ge'heim")));
    EXPECT_TRUE(openState(session).encrypted);
    // The clean-up after opening follows the check of every page, once.
    EXPECT_TRUE(vidaroradi::testing::runMainLoopUntil([&] { return hookCalls == 1; }));
    // Running the loop a little longer shows the hook is not called a second time.
    vidaroradi::testing::runMainLoopFor(std::chrono::milliseconds(200));
    EXPECT_EQ(hookCalls, 1);
    EXPECT_TRUE(session.checkPassword("ge'heim"));

    waitFor(session.changePassword(std::string("neu")));
    EXPECT_TRUE(session.checkPassword("neu"));
    EXPECT_FALSE(session.checkPassword("ge'heim"));
    // Passing nullopt removes the password and rewrites the file with the plain header.
    waitFor(session.changePassword(std::nullopt));
    EXPECT_FALSE(openState(session).encrypted);
    EXPECT_FALSE(session.checkPassword("neu"));
    EXPECT_EQ(firstBytes(paths().databaseFile()), kPlainHeader);
    waitFor(session.close());
  }
  // A fresh session on the same file opens it without asking for a password.
  DatabaseSession session(paths());
  waitFor(session.build());
  EXPECT_FALSE(openState(session).encrypted);
  waitFor(session.close());
}

TEST_F(SessionTest, ChangePasswordNeedsAnOpenDatabaseAndANonEmptyPassword) {
  DatabaseSession session(paths());
  try {
    // Before build, the session refuses with a logic_error that carries exactly this message.
    waitFor(session.changePassword(std::string("x")));
    FAIL();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Database is not open");
  }
  waitFor(session.build());
  // An empty password is rejected as invalid, and the file stays plain.
  EXPECT_THROW(waitFor(session.changePassword(std::string(""))), std::invalid_argument);
  EXPECT_EQ(firstBytes(paths().databaseFile()), kPlainHeader);
  EXPECT_FALSE(openState(session).encrypted);
  waitFor(session.close());
}

TEST_F(SessionTest, DamagedFileGivesTheErrorStateWithTheEnginesMessage) {
  std::filesystem::create_directories(paths().root);
  // A valid plain header followed by filler bytes passes the first look, and the engine then
  // rejects the file itself.
  std::string bytes = kPlainHeader + std::string(3000, '\x5a');
  testing::writeFile(paths().databaseFile(), bytes);
  DatabaseSession session(paths());
  EXPECT_THROW(waitFor(session.build()), SqliteError);
  ASSERT_TRUE(session.state().hasError());
  // The error state carries the engine's own message unchanged.
  EXPECT_EQ(session.state().errorMessage(), "file is encrypted or is not a database");
}

TEST_F(SessionTest, StubsAndLinksAreTheErrorStateAndNothingIsCreatedThroughALink) {
  const auto elsewhere = dir_.path() / "elsewhere";
  std::filesystem::create_directories(elsewhere);
  testing::writeFile(elsewhere / "valid.sqlite", "");
  // A real database is created elsewhere and its bytes are saved, so the link case can prove
  // nothing was written through the link.
  waitFor(waitFor(openDatabaseFile(elsewhere / "valid.sqlite", std::nullopt))->close());
  const std::string validBytes = firstBytes(elsewhere / "valid.sqlite", 1 << 20);

  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path& file)> make;
    bool linkError;
  };
  // Short or malformed files fail with UntrustedDatabaseError. Links and a directory in the file's
  // place fail with NotARegularFileError.
  const Case cases[] = {
      {"1 byte", [](const auto& file) { testing::writeFile(file, "S"); }, false},
      {"15 bytes", [](const auto& file) { testing::writeFile(file, kPlainHeader.substr(0, 15)); },
       false},
      {"random bytes, not a whole number of cipher pages",
       [](const auto& file) { testing::writeFile(file, randomBytes(5000, 3)); }, false},
      {"dangling link",
       [&](const auto& file) { std::filesystem::create_symlink(elsewhere / "gone.sqlite", file); },
       true},
      {"link to a valid database",
       [&](const auto& file) { std::filesystem::create_symlink(elsewhere / "valid.sqlite", file); },
       true},
      {"directory", [](const auto& file) { std::filesystem::create_directories(file); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The root is recreated for each case, so nothing from an earlier case remains.
    std::filesystem::remove_all(paths().root);
    std::filesystem::create_directories(paths().root);
    c.make(paths().databaseFile());
    DatabaseSession session(paths());
    if (c.linkError) {
      EXPECT_THROW(waitFor(session.build()), NotARegularFileError);
    } else {
      EXPECT_THROW(waitFor(session.build()), UntrustedDatabaseError);
    }
    EXPECT_TRUE(session.state().hasError()) << "the error state, not locked and not open";
  }
  // Following the dangling link did not create its target.
  EXPECT_FALSE(std::filesystem::exists(elsewhere / "gone.sqlite"));
  EXPECT_EQ(firstBytes(elsewhere / "valid.sqlite", 1 << 20), validBytes);
}

// Random bytes in whole pages cannot be told from an encrypted file before a password is
// tried; a torn last page with a journal beside it is the engine's to repair.
TEST_F(SessionTest, RandomBytesInWholePagesOrBesideAJournalAreLocked) {
  std::filesystem::create_directories(paths().root);
  const auto journal = paths().root / "vidaroradi.sqlite-journal";
  // Random bytes are 4096 bytes without a journal and 5000 bytes with one. The same 5000-byte size
  // counts as untrusted without a journal in the test before, so here only the journal makes it
  // locked.
  for (const bool withJournal : {false, true}) {
    SCOPED_TRACE(withJournal ? "5000 bytes beside a journal" : "4096 bytes");
    testing::writeFile(paths().databaseFile(), randomBytes(withJournal ? 5000 : 4096, 5));
    if (withJournal) testing::writeFile(journal, randomBytes(512, 6));
    DatabaseSession session(paths());
    waitFor(session.build());
    EXPECT_TRUE(isLocked(session));
    EXPECT_FALSE(waitFor(session.unlock("geheim")));
    waitFor(session.close());
  }
}

TEST_F(SessionTest, CopiesLeftByAnInterruptedReEncryptionGoOnceTheFileOpens) {
  std::filesystem::create_directories(paths().root);
  {
    // The real file is encrypted with "geheim", so the session starts locked.
    auto db = waitFor(openDatabaseFile(paths().databaseFile(), std::string("geheim")));
    waitFor(db->close());
  }
  const auto rekey = paths().root / "vidaroradi.sqlite.rekey";
  const auto rekeyJournal = paths().root / "vidaroradi.sqlite.rekey-journal";
  // A copy named after the database file with a .tmp suffix, whereas notes.tmp shares only the
  // suffix and must be left alone.
  const auto importCopy = paths().root / "vidaroradi.sqlite.4242-7.tmp";
  const auto unrelated = paths().root / "notes.tmp";
  // Plain copies beside the encrypted data (a removal of the password cut short): none
  // survives the start, not even until the unlock.
  for (const auto& file : {rekey, rekeyJournal, importCopy, unrelated}) {
    testing::writeFile(file, kPlainHeader + "Weiß, Jürgen");
  }
  {
    DatabaseSession session(paths());
    waitFor(session.build());
    ASSERT_TRUE(isLocked(session));
    // The plain copies are gone as soon as build returns, while the session is still locked.
    EXPECT_FALSE(std::filesystem::exists(rekey));
    EXPECT_FALSE(std::filesystem::exists(rekeyJournal));
    EXPECT_FALSE(std::filesystem::exists(importCopy));
    EXPECT_TRUE(std::filesystem::exists(unrelated));
    waitFor(session.close());
  }
  // An encrypted copy waits until the real file is known good.
  testing::writeFile(rekey, std::string(4096, '\x5a'));
  DatabaseSession session(paths());
  waitFor(session.build());
  ASSERT_TRUE(isLocked(session));
  EXPECT_TRUE(std::filesystem::exists(rekey)) << "kept until the real file is known good";
  // A wrong password leaves the copy in place; only a successful unlock removes it.
  EXPECT_FALSE(waitFor(session.unlock("falsch")));
  EXPECT_TRUE(std::filesystem::exists(rekey));
  ASSERT_TRUE(waitFor(session.unlock("geheim")));
  EXPECT_FALSE(std::filesystem::exists(rekey));
  // The unrelated file survives every step.
  EXPECT_TRUE(std::filesystem::exists(unrelated));
  waitFor(session.close());

  // A file that opens but fails the check of its pages is not good: with copies beside it,
  // the check comes at once, opening fails and the copies stay.
  std::filesystem::remove(paths().databaseFile());
  reliability::createHostileDatabase(paths().databaseFile(),
                                     reliability::HostileKind::failingQuickCheck);
  testing::writeFile(rekey, kPlainHeader + "Weiß, Jürgen");
  DatabaseSession damaged(paths());
  // The session stays in the error state and hands out no database.
  EXPECT_THROW(waitFor(damaged.build()), UntrustedDatabaseError);
  EXPECT_TRUE(damaged.state().hasError());
  EXPECT_EQ(damaged.database(), nullptr);
  // The loop runs for a while, so any clean-up scheduled later would have had time to happen, and
  // the copy is still there.
  vidaroradi::testing::runMainLoopFor(std::chrono::milliseconds(300));
  EXPECT_TRUE(std::filesystem::exists(rekey));
}

TEST_F(SessionTest, ReplaceProgressIsKnownOnlyWhileTheDataAreReplaced) {
  DatabaseSession session(paths());
  waitFor(session.build());
  std::vector<std::optional<double>> seen;
  auto subscription =
      session.subscribeReplaceProgress([&](const std::optional<double>& share) { seen.push_back(share); });
  // Progress reported while no replacement runs is ignored: it is neither stored nor passed to
  // subscribers.
  session.reportReplaceProgress(0.3);
  EXPECT_EQ(session.replaceProgress(), std::nullopt) << "no replacement runs";
  std::optional<double> during;
  waitFor(session.replaceData([&](const AppPaths&) {
    session.reportReplaceProgress(0.5);
    // Values above 1 are clamped, so 7.0 is read back as 1.0.
    session.reportReplaceProgress(7.0);
    during = session.replaceProgress();
    return readyTask();
  }));
  EXPECT_EQ(during, 1.0);
  EXPECT_EQ(session.replaceProgress(), std::nullopt);
  // Subscribers see 0.5, then the clamped 1.0, then nullopt when the replacement ends; the ignored
  // 0.3 never appears.
  EXPECT_EQ(seen, (std::vector<std::optional<double>>{0.5, 1.0, std::nullopt}));
  waitFor(session.close());
}

TEST_F(SessionTest, ReplaceDataReopensEvenWhenTheActionFails) {
  DatabaseSession session(paths());
  waitFor(session.build());
  auto before = session.database();
  std::vector<DatabaseSession::State::Status> seen;
  bool earlierKeptWhileLoading = false;
  // Records each status, and whether the loading state still holds the earlier value.
  auto subscription = session.subscribe([&](const DatabaseSession::State& state) {
    seen.push_back(state.status());
    if (state.isLoading()) earlierKeptWhileLoading = state.value() != nullptr;
  });
  bool fileWasClosed = false;
  auto failing = session.replaceData([&](const AppPaths& p) -> Task<void> {
    // The action runs while the session has closed its database.
    fileWasClosed = session.database() == nullptr;
    EXPECT_EQ(p.root, paths().root);
    throw std::runtime_error("import failed");
  });
  try {
    waitFor(failing);
    FAIL();
  } catch (const std::runtime_error& e) {
    // The action's exception reaches the caller unchanged.
    EXPECT_STREQ(e.what(), "import failed");
  }
  EXPECT_TRUE(fileWasClosed);
  EXPECT_TRUE(earlierKeptWhileLoading);
  // The status goes to loading and back to data, never to error, even though the action failed.
  EXPECT_EQ(seen, (std::vector{DatabaseSession::State::Status::loading,
                               DatabaseSession::State::Status::data}));
  // After reopening, the session holds a new database object.
  EXPECT_NE(openState(session).database, before);
  EXPECT_NE(session.database(), nullptr);
  waitFor(session.close());
}

TEST_F(SessionTest, ReplacingWithAnEncryptedFileLocksTheData) {
  // An encrypted file made beside, as an import would bring it.
  const auto imported = dir_.path() / "imported.sqlite";
  {
    // The file is made plain first and then re-keyed with its own password.
    auto db = waitFor(openDatabaseFile(imported, std::nullopt));
    waitFor(db->changeKey(std::string("fremd")));
    waitFor(db->close());
  }
  DatabaseSession session(paths());
  waitFor(session.build());
  waitFor(session.replaceData([&](const AppPaths& p) -> Task<void> {
    // The action moves the encrypted file over the session's file, as an import would.
    std::filesystem::rename(imported, p.databaseFile());
    co_return;
  }));
  EXPECT_TRUE(isLocked(session));
  // A locked session with an unknown password does not match an empty password.
  EXPECT_FALSE(session.checkPassword(""));
  // Unlocking with the imported file's password opens it.
  EXPECT_TRUE(waitFor(session.unlock("fremd")));
  waitFor(session.close());
}

}  // namespace
}  // namespace vidaroradi::data
