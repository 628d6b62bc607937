/*
 * Checks how assetsDirectoryFor picks the assets folder for a given executable directory, and how
 * iconsDirectoryFor places the icons folder relative to those assets. Each fixture test builds a
 * small directory layout inside a fresh temporary root and compares the chosen paths with the
 * expected ones. The last test uses the real assetsDirectory() of the running test program, so it
 * depends on the build having written its assets.
 */
#include "data/install_paths.h"

#include <gtest/gtest.h>
#include <glib.h>

#include <filesystem>

namespace vidaroradi::data {
namespace {

namespace fs = std::filesystem;

// Gives each test its own empty temporary root, so the layouts of different tests cannot see each
// other.
class InstallPathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GLib replaces the XXXXXX with a unique suffix and creates the directory; the returned string
    // is GLib-allocated, so it is copied into root_ and then freed with g_free.
    gchar* dir = g_dir_make_tmp("install-paths-XXXXXX", nullptr);
    // ASSERT in SetUp only ends SetUp, but gtest then skips the test body, so no test runs against
    // an empty root_.
    ASSERT_NE(dir, nullptr);
    root_ = dir;
    g_free(dir);
  }
  // Removes the whole tree, including every directory a test created under the root.
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

// With both tests/assets and a sibling bundle/assets present, each executable directory gets its
// own assets folder first.
TEST_F(InstallPathsTest, PrefersAssetsBesideTheExecutable) {
  fs::create_directories(root_ / "bundle" / "assets");
  fs::create_directories(root_ / "tests" / "assets");
  EXPECT_EQ(assetsDirectoryFor(root_ / "tests"), root_ / "tests" / "assets");
  EXPECT_EQ(assetsDirectoryFor(root_ / "bundle"), root_ / "bundle" / "assets");
}

// With no tests/assets, the lookup falls back to the sibling bundle/assets, which is the layout of
// helper programs in the build tree.
TEST_F(InstallPathsTest, HelperProgramsFindTheBundledAssets) {
  fs::create_directories(root_ / "bundle" / "assets");
  fs::create_directories(root_ / "tests");
  EXPECT_EQ(assetsDirectoryFor(root_ / "tests"), root_ / "bundle" / "assets");
}

TEST_F(InstallPathsTest, TheInstalledProgramFindsItsAssetsAndIconsUnderShare) {
  // <prefix>/bin/vidaroradi with <prefix>/share/vidaroradi and <prefix>/share/icons.
  fs::create_directories(root_ / "usr" / "bin");
  // With no assets folder beside usr/bin, the lookup reaches bin/../share/vidaroradi. The icons
  // then go one level up from the assets, under share/icons.
  fs::create_directories(root_ / "usr" / "share" / "vidaroradi");
  const auto assets = assetsDirectoryFor(root_ / "usr" / "bin");
  EXPECT_EQ(assets, root_ / "usr" / "share" / "vidaroradi");
  EXPECT_EQ(iconsDirectoryFor(assets), root_ / "usr" / "share" / "icons");
}

// No directories are created, so iconsDirectoryFor only computes the path: the parent of the
// assets directory plus icons.
TEST_F(InstallPathsTest, TheBundleIconsLieBesideTheBundleAssets) {
  EXPECT_EQ(iconsDirectoryFor(root_ / "bundle" / "assets"), root_ / "bundle" / "icons");
}

// When no candidate exists, the fallback is bin/assets even though it is missing, so callers get a
// path and not an error.
TEST_F(InstallPathsTest, NeitherPresentGivesTheDirectoryBesideTheExecutable) {
  EXPECT_EQ(assetsDirectoryFor(root_ / "bin"), root_ / "bin" / "assets");
}

// Runs on the real executable location rather than the temporary root, so it fails if the build
// did not produce the bundled assets.
TEST(InstallPaths, TheTestProgramFindsTheBuiltAssets) {
  // core_tests lives in build/tests; the build writes version.json into build/bundle/assets.
  EXPECT_TRUE(fs::exists(assetsDirectory() / "version.json")) << assetsDirectory();
}

}  // namespace
}  // namespace vidaroradi::data
