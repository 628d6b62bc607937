// The atomic file writer (grade export, PDF, preferences) with things planted at the names it
// uses: a link where the earlier version put its temporary file must not be written through.

#include "data/storage/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "support/temp_dir.h"

namespace vidaroradi::data {
namespace {

namespace fs = std::filesystem;

std::string contentOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(AtomicFile, LinksAtTemporaryNamesAreNeverWrittenThrough) {
  testing::TempDir dir;
  const fs::path target = dir.path() / "Noten.csv";
  const fs::path victim = dir.path() / "victim.txt";
  std::ofstream(victim) << "the teacher's own file";
  // The names the writer used to take: "<target>.tmp-<pid>"; and a few more of its shape.
  const std::vector<fs::path> planted = {
      fs::path(target.string() + ".tmp-" + std::to_string(::getpid())),
      fs::path(target.string() + ".tmp-XXXXXX"), fs::path(target.string() + ".tmp")};
  for (const auto& link : planted) fs::create_symlink(victim, link);

  for (int i = 0; i < 50; ++i) writeFileAtomically(target, "Name;Note\n" + std::to_string(i));

  EXPECT_EQ(contentOf(victim), "the teacher's own file");
  EXPECT_EQ(contentOf(target), "Name;Note\n49");
  EXPECT_FALSE(fs::is_symlink(target));
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // The planted links are left as they were; nothing else of ours remains.
  std::size_t entries = 0;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 2 + planted.size());
  for (const auto& link : planted) EXPECT_TRUE(fs::is_symlink(link));
}

TEST(AtomicFile, FailureLeavesNoTemporaryFile) {
  testing::TempDir dir;
  // A directory at the target's name: the rename fails after the temporary was written.
  const fs::path target = dir.path() / "blocked";
  fs::create_directories(target / "inside");
  EXPECT_THROW(writeFileAtomically(target, "content"), std::runtime_error);
  std::size_t entries = 0;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 1u);
}

}  // namespace
}  // namespace vidaroradi::data
