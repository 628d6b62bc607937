// Where a symbolic icon's file is found without the icon theme: in the theme's folder of the
// smallest size that is large enough, else of the largest smaller one; earlier icon folders
// first; none when no folder has it.

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "app/views/symbolic_icon.h"
#include "support/temp_dir.h"

namespace vidaroradi::app {
namespace {

namespace fs = std::filesystem;

fs::path put(const fs::path& folder, const std::string& sizeAndContext, const std::string& name) {
  const auto file = folder / "Adwaita" / sizeAndContext / (name + ".symbolic.png");
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "png";
  return file;
}

TEST(SymbolicIconFile, TakesTheSizeThatFitsFromTheFirstFolderThatHasIt) {
  testing::TempDir user;
  testing::TempDir system;
  const auto small = put(system.path(), "16x16/actions", "list-add-symbolic");
  const auto large = put(system.path(), "32x32/actions", "list-add-symbolic");
  const auto own = put(user.path(), "64x64/ui", "pan-start-symbolic");
  const auto shared = put(system.path(), "64x64/ui", "pan-start-symbolic");
  const std::vector<fs::path> folders{user.path() / "none", user.path(), system.path()};

  struct Case {
    std::string name;
    int pixelSize;
    std::optional<fs::path> file;
  };
  for (const auto& c : std::vector<Case>{
           {"list-add-symbolic", 16, small},
           {"list-add-symbolic", 20, large},  // the smallest that is large enough
           {"list-add-symbolic", 32, large},
           {"list-add-symbolic", 64, large},  // none is large enough: the largest
           {"list-add-symbolic", 8, small},
           {"pan-start-symbolic", 64, own},  // the earlier folder
           {"user-trash-symbolic", 16, std::nullopt},
       }) {
    EXPECT_EQ(symbolicIconFile(folders, "Adwaita", c.name, c.pixelSize), c.file)
        << c.name << " at " << c.pixelSize;
  }
  EXPECT_EQ(symbolicIconFile(folders, "Other", "list-add-symbolic", 16), std::nullopt);
  (void)shared;
}

}  // namespace
}  // namespace vidaroradi::app
