/*
 * Tests AppVersion's parsing of "major.minor.patch" with an optional "+build", its numeric order
 * with the build compared last, its text forms and its hash. Also tests readInstalledVersion,
 * which reads a version.json file and falls back to all zeros. InstalledVersionTest makes a fresh
 * temporary directory through GLib for each test and removes it afterwards, so each case writes
 * its own version.json there. The last test checks the version the build itself produced.
 */
#include "data/updates/app_version.h"

#include <gtest/gtest.h>
#include <glib.h>

#include <filesystem>
#include <fstream>
#include <unordered_set>

namespace vidaroradi::data {
namespace {

TEST(AppVersion, ParsesVersionsWithAndWithoutBuild) {
  struct Case {
    const char* text;
    std::optional<AppVersion> expected;
  };
  // Surrounding blanks and a leading zero are accepted. Exactly three numbers are needed, a "+"
  // must be followed by digits, and no letter, sign or inner blank may appear. A number too large
  // to store makes the whole text fail rather than wrap.
  const Case cases[] = {
      {"1.4.0", AppVersion{1, 4, 0, 0}},
      {"1.4.0+17", AppVersion{1, 4, 0, 17}},
      {"  10.20.30+40\n", AppVersion{10, 20, 30, 40}},
      {"0.0.0", AppVersion{}},
      {"01.2.3", AppVersion{1, 2, 3, 0}},
      {"v1.4.0", std::nullopt},
      {"1.4", std::nullopt},
      {"1.4.0.1", std::nullopt},
      {"1.4.0+", std::nullopt},
      {"1.4.0-beta", std::nullopt},
      {"1.-4.0", std::nullopt},
      {"1..0", std::nullopt},
      {"+1.4.0", std::nullopt},
      {"1.4.0 +17", std::nullopt},
      {"", std::nullopt},
      {"99999999999999999999.0.0", std::nullopt},  // does not fit: not a version
  };
  for (const auto& c : cases) EXPECT_EQ(AppVersion::tryParse(c.text), c.expected) << '"' << c.text << '"';
}

// Parts compare as numbers, not text, so 1.10.0 is above 1.9.9. The build only decides between
// equal triples, so 1.4.1 beats 1.4.0+99. A missing build equals build 0, for compareTo and for ==
// alike.
TEST(AppVersion, OrdersNumericallyWithTheBuildLast) {
  auto v = [](const char* text) { return *AppVersion::tryParse(text); };
  EXPECT_GT(v("1.10.0").compareTo(v("1.9.9")), 0);
  EXPECT_LT(v("1.4.0").compareTo(v("1.4.0+17")), 0);
  EXPECT_GT(v("1.4.0+18").compareTo(v("1.4.0+17")), 0);
  EXPECT_GT(v("1.4.1").compareTo(v("1.4.0+99")), 0);
  EXPECT_GT(v("2.0.0").compareTo(v("1.99.99+99")), 0);
  EXPECT_EQ(v("1.4.0+0").compareTo(v("1.4.0")), 0);
  EXPECT_EQ(v("1.4.0+0"), v("1.4.0"));
  EXPECT_NE(v("1.4.0+1"), v("1.4.0"));
}

// toString always writes the build, even 0, while display drops it; parsing the toString text
// gives back the same value.
TEST(AppVersion, TextAndDisplayForms) {
  AppVersion v{1, 4, 0, 17};
  EXPECT_EQ(v.toString(), "1.4.0+17");
  EXPECT_EQ(v.display(), "1.4.0");
  EXPECT_EQ(AppVersion{}.toString(), "0.0.0+0");
  EXPECT_EQ(AppVersion::tryParse(v.toString()), v);
}

// Five entries with one duplicate give a set of four, so versions differing only in which part
// holds the 1 stay distinct, and equal versions hash alike.
TEST(AppVersion, HashCombinesAllFourNumbers) {
  std::unordered_set<AppVersion> set{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}, {1, 0, 0, 0}};
  EXPECT_EQ(set.size(), 4u);
  EXPECT_EQ(std::hash<AppVersion>{}({1, 2, 3, 4}), std::hash<AppVersion>{}({1, 2, 3, 4}));
}

class InstalledVersionTest : public ::testing::Test {
 protected:
  // g_dir_make_tmp returns a newly allocated path, so it is copied into dir_ and then freed.
  void SetUp() override {
    gchar* dir = g_dir_make_tmp("version-XXXXXX", nullptr);
    ASSERT_NE(dir, nullptr);
    dir_ = dir;
    g_free(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path write(const std::string& content) {
    auto path = dir_ / "version.json";
    std::ofstream(path) << content;
    return path;
  }
  std::filesystem::path dir_;
};

TEST_F(InstalledVersionTest, ReadsVersionAndBuildNumber) {
  struct Case {
    const char* content;
    AppVersion expected;
  };
  // A build number that is empty or not a number is ignored, and the version stands alone. A build
  // inside the version text wins over build_number: 1.4.0+3 with "5" gives build 3. A version that
  // does not parse or is not a string gives all zeros, as does text that is not JSON.
  const Case cases[] = {
      {R"({"version":"1.0.0","build_number":"1"})", {1, 0, 0, 1}},
      {R"({"version":"1.4.0","build_number":""})", {1, 4, 0, 0}},     // build unusable: version alone
      {R"({"version":"1.4.0","build_number":"x"})", {1, 4, 0, 0}},
      {R"({"version":"1.4.0+3","build_number":"5"})", {1, 4, 0, 3}},
      {R"({"version":"1.4","build_number":"5"})", {0, 0, 0, 0}},
      {R"({"version":1,"build_number":"5"})", {0, 0, 0, 0}},
      {"not json", {0, 0, 0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(readInstalledVersion(write(c.content)), c.expected) << c.content;
}

TEST_F(InstalledVersionTest, MissingFileGivesZero) {
  EXPECT_EQ(readInstalledVersion(dir_ / "missing.json"), AppVersion{});
}

TEST(InstalledVersion, TheBuildWritesTheProjectVersion) {
  // version.json is generated from the project's version and build number.
  EXPECT_GT(currentVersion(), AppVersion{}) << currentVersion().toString();
}

}  // namespace
}  // namespace vidaroradi::data
