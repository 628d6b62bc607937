// Archive entries read through a directory opened without following links: a picture that
// is replaced by a link after the listing is never copied into the archive.

#include "data/backup/zip_archive.h"

#include <gtest/gtest.h>

#include <fstream>

#include "data/storage/no_follow_directory.h"
#include "support/temp_dir.h"

namespace vidaroradi::data {
namespace {

namespace fs = std::filesystem;

TEST(ZipArchive, EntryOpenedThroughTheDirectoryNeverFollowsALinkPlantedAfterTheListing) {
  testing::TempDir dir;
  const fs::path pictures = dir.path() / "pictures";
  fs::create_directories(pictures);
  std::ofstream(pictures / "a.jpg", std::ios::binary) << "picture a";
  std::ofstream(pictures / "b.jpg", std::ios::binary) << "picture b";
  std::ofstream(dir.path() / "secret.txt") << "Zeugnisentwurf: geheim";

  auto opened = NoFollowDirectory::open(pictures);
  ASSERT_TRUE(opened);
  auto directory = std::make_shared<const NoFollowDirectory>(std::move(*opened));
  std::vector<ZipFileEntryToWrite> entries;
  for (const auto& name : directory->plainFiles()) {
    entries.push_back({.name = "pictures/" + name,
                       .bytes = {},
                       .file = {},
                       .compressed = false,
                       .open = [directory, name] { return directory->openPlainFile(name); }});
  }
  ASSERT_EQ(entries.size(), 2u);

  // Listed whole, read while written: first as they are, then with a picture swapped.
  writeZipFile(dir.path() / "whole.zip", entries, 0);
  const ZipReader whole(dir.path() / "whole.zip");
  std::string bytes;
  for (const auto& entry : whole.entries()) {
    whole.unpack(entry, [&bytes](std::string_view chunk) { bytes.append(chunk); });
  }
  EXPECT_EQ(bytes.size(), std::string("picture apicture b").size());

  fs::remove(pictures / "b.jpg");
  fs::create_symlink(dir.path() / "secret.txt", pictures / "b.jpg");
  EXPECT_THROW(writeZipFile(dir.path() / "linked.zip", entries, 0), std::exception);
  EXPECT_FALSE(fs::exists(dir.path() / "linked.zip"));
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    if (entry.path().filename().string().starts_with("linked.zip")) {
      ADD_FAILURE() << "left behind: " << entry.path();
    }
  }
}

}  // namespace
}  // namespace vidaroradi::data
