// The program's own fonts reach fontconfig once, and only those it does not list already.

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/font_registration.h"
#include "support/temp_dir.h"

namespace vidaroradi::app {
namespace {

namespace fs = std::filesystem;

const fs::path kSystemFont = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";

std::vector<std::string> applicationFontFiles() {
  std::vector<std::string> files;
  FcFontSet* set = FcConfigGetFonts(nullptr, FcSetApplication);
  for (int i = 0; set && i < set->nfont; ++i) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch) {
      files.emplace_back(reinterpret_cast<const char*>(file));
    }
  }
  return files;
}

TEST(ThemeFonts, OnlyFontsUnknownToFontconfigAreAddedAndOnlyOnce) {
  ASSERT_TRUE(fs::exists(kSystemFont)) << "the set-up installs the Noto fonts";
  ASSERT_EQ(FcInit(), FcTrue);
  testing::TempDir dir;
  // A link to a font the system lists already, as in the bundle, and a copy under a path
  // nobody lists.
  fs::create_symlink(kSystemFont, dir.path() / "Linked-Regular.ttf");
  fs::copy_file(kSystemFont, dir.path() / "Copied-Regular.ttf");
  const auto before = applicationFontFiles();

  registerFonts(dir.path());
  registerFonts(dir.path());

  auto added = applicationFontFiles();
  added.erase(added.begin(), added.begin() + static_cast<std::ptrdiff_t>(before.size()));
  EXPECT_EQ(added, std::vector<std::string>{(dir.path() / "Copied-Regular.ttf").string()});
}

}  // namespace
}  // namespace vidaroradi::app
