/*
 * Tests Preferences, a key-value store kept as preferences.json in a given directory. Typed
 * getters read as missing when a key is absent or holds another JSON type. Setters are visible at
 * once and reach the disk on flush or destruction. A file that cannot be parsed is moved aside
 * under a broken- name, and a racing reader never sees a half-written file. The helpers read and
 * write bytes unchanged and find files by name prefix, which is how temporary and set-aside copies
 * are detected.
 */
#include "data/storage/preferences.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace vidaroradi::data {
namespace {

using vidaroradi::testing::TempDir;
namespace fs = std::filesystem;

void writeText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// rfind from position 0 can only match at the start, so this is a prefix test on the file name.
std::vector<fs::path> filesStartingWith(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
  }
  return found;
}

TEST(Preferences, MissingFileGivesNoValuesAndCreatesNothing) {
  TempDir dir;
  auto prefs = Preferences::load(dir.path());
  EXPECT_EQ(prefs->getDouble("sidebar.width"), std::nullopt);
  EXPECT_EQ(prefs->getBool("sidebar.collapsed"), std::nullopt);
  EXPECT_EQ(prefs->getInt("display.averageDecimals"), std::nullopt);
  prefs.reset();
  // Neither loading nor reading may create a file. The store is destroyed first, so any write it
  // makes on destruction would also show here.
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(Preferences, ValuesSurviveTheNextLoadAndTheLastWriteWins) {
  TempDir dir;
  {
    auto prefs = Preferences::load(dir.path());
    prefs->setDouble("sidebar.width", 312.5);
    prefs->setBool("sidebar.collapsed", true);
    prefs->setInt("display.averageDecimals", 1);
    prefs->setInt("display.averageDecimals", 2);
    prefs->setString("display.poorResultsWarning", "moreThanHalf");
    // Set and removed before any write reaches disk, so the reload must not see it.
    prefs->setInt("gone", 7);
    prefs->remove("gone");
    // Reads see a write at once, before it reaches the disk.
    EXPECT_EQ(prefs->getInt("display.averageDecimals"), 2);
  }  // the store finishes its pending write before it goes away
  auto again = Preferences::load(dir.path());
  EXPECT_EQ(again->getDouble("sidebar.width"), 312.5);
  EXPECT_EQ(again->getBool("sidebar.collapsed"), true);
  EXPECT_EQ(again->getInt("display.averageDecimals"), 2);
  EXPECT_EQ(again->getString("display.poorResultsWarning"), "moreThanHalf");
  EXPECT_EQ(again->getInt("gone"), std::nullopt);
  // After the final write, no temporary file may remain beside preferences.json.
  EXPECT_TRUE(filesStartingWith(dir.path(), "preferences.json.tmp").empty());
}

TEST(Preferences, ValueOfAnotherTypeReadsAsMissing) {
  TempDir dir;
  writeText(dir.path() / "preferences.json",
            R"({"text": "260", "real": 1.5, "whole": 2, "flag": true, "huge": 9999999999,
                "negative": -3, "nothing": null, "list": [1]})");
  auto prefs = Preferences::load(dir.path());
  struct Case {
    const char* key;
    std::optional<double> asDouble;
    std::optional<bool> asBool;
    std::optional<int> asInt;
    std::optional<std::string> asString = std::nullopt;
  };
  // getInt accepts only whole numbers in int range, so 2 and -3 read as ints while 1.5 and
  // 9999999999 do not. getDouble takes any number, and the string "260" is never converted.
  const Case cases[] = {
      {"text", std::nullopt, std::nullopt, std::nullopt, "260"},
      {"real", 1.5, std::nullopt, std::nullopt},
      {"whole", 2.0, std::nullopt, 2},
      {"flag", std::nullopt, true, std::nullopt},
      {"huge", 9999999999.0, std::nullopt, std::nullopt},
      {"negative", -3.0, std::nullopt, -3},
      {"nothing", std::nullopt, std::nullopt, std::nullopt},
      {"list", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(prefs->getDouble(c.key), c.asDouble) << c.key;
    EXPECT_EQ(prefs->getBool(c.key), c.asBool) << c.key;
    EXPECT_EQ(prefs->getInt(c.key), c.asInt) << c.key;
    EXPECT_EQ(prefs->getString(c.key), c.asString) << c.key;
  }
}

TEST(Preferences, UnreadableFileGivesDefaultsAndIsKeptAside) {
  // Cut-off JSON, a top-level array, an empty file and bytes that are not UTF-8 are all treated
  // alike.
  const std::string contents[] = {"{\"sidebar.width\": 30", "[1, 2]", "", "\xff\xfe garbage"};
  for (const auto& content : contents) {
    TempDir dir;
    writeText(dir.path() / "preferences.json", content);
    auto prefs = Preferences::load(dir.path());
    EXPECT_EQ(prefs->getDouble("sidebar.width"), std::nullopt) << content;
    // The unreadable file is moved, not copied. Nothing stays under the original name, and exactly
    // one broken- copy keeps its bytes.
    EXPECT_FALSE(fs::exists(dir.path() / "preferences.json")) << content;
    auto aside = filesStartingWith(dir.path(), "preferences.json.broken-");
    ASSERT_EQ(aside.size(), 1u) << content;
    EXPECT_EQ(readText(aside[0]), content);

    // The store works normally afterwards and leaves the broken copy alone.
    prefs->setBool("sidebar.collapsed", true);
    // The test relies on flush finishing the write, so the new load below sees the value.
    prefs->flush();
    EXPECT_EQ(Preferences::load(dir.path())->getBool("sidebar.collapsed"), true);
    // A later write neither changes nor adds to the set-aside copies.
    EXPECT_EQ(filesStartingWith(dir.path(), "preferences.json.broken-").size(), 1u);
  }
}

TEST(Preferences, DirectoryInPlaceOfTheFileDoesNotStopLoading) {
  TempDir dir;
  // Loading must give defaults rather than fail, and the flush below must still end in a value a
  // later load can read.
  fs::create_directory(dir.path() / "preferences.json");
  auto prefs = Preferences::load(dir.path());
  EXPECT_EQ(prefs->getInt("display.averageDecimals"), std::nullopt);
  prefs->setInt("display.averageDecimals", 2);
  prefs->flush();
  EXPECT_EQ(Preferences::load(dir.path())->getInt("display.averageDecimals"), 2);
}

TEST(Preferences, FailingWriteIsSilentAndKeepsTheValueInMemory) {
  TempDir dir;
  writeText(dir.path() / "not-a-directory", "x");
  // Constructed directly on a path that is a regular file, so the write cannot succeed. flush must
  // still not throw, and the value stays readable from memory.
  Preferences prefs(dir.path() / "not-a-directory");
  prefs.setDouble("sidebar.width", 300);
  prefs.flush();
  EXPECT_EQ(prefs.getDouble("sidebar.width"), 300.0);
}

TEST(Preferences, ReaderRacingTheWriterNeverSeesAPartialFile) {
  TempDir dir;
  auto prefs = Preferences::load(dir.path());
  // A file of some size, so that a non-atomic write would be caught half-way.
  for (int i = 0; i < 400; ++i) prefs->setInt("key." + std::to_string(i), i);
  prefs->flush();

  std::atomic<bool> stop{false};
  std::atomic<int> reads{0};
  std::atomic<int> bad{0};
  std::thread reader([&] {
    while (!stop) {
      const auto path = dir.path() / "preferences.json";
      auto parsed = nlohmann::json::parse(readText(path), nullptr, false);
      // Anything unparsable, not an object, or holding fewer than 400 keys counts as a torn read.
      // The test expects none.
      if (parsed.is_discarded() || !parsed.is_object() || parsed.size() < 400) ++bad;
      ++reads;
    }
  });
  // 150 flushes each replace the file while the reader keeps parsing it.
  for (int round = 0; round < 150; ++round) {
    prefs->setInt("round", round);
    prefs->flush();
  }
  stop = true;
  reader.join();
  EXPECT_GT(reads.load(), 0);
  EXPECT_EQ(bad.load(), 0) << "of " << reads.load() << " reads";
  // A fresh load must see 149, the last round written.
  EXPECT_EQ(Preferences::load(dir.path())->getInt("round"), 149);
}

}  // namespace
}  // namespace vidaroradi::data
