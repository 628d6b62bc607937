/*
 * Tests PictureStore in three areas. Import turns image bytes into square JPEGs named by the
 * SHA-256 of the stored bytes; file() resolves names to paths; collectGarbage deletes pictures
 * that no student or checkpoint refers to. The import tests decode what was stored and sample
 * pixels to check the centred crop, scaling to at most 512, EXIF rotation and flattening of
 * transparency, and that unsupported input throws and creates nothing. The clean-up tests build
 * class data through ClassDataTest and check which files survive, and that links never lead the
 * store to read, write or delete files outside its directory.
 */
#include "data/storage/picture_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

#include "data/class_data_fixture.h"
#include "data/database/database_fixture.h"
#include "data/session.h"
#include "data/storage/durable_file.h"
#include "data/storage/picture_fixtures.h"
#include "data/storage/square_jpeg.h"

namespace vidaroradi::data {
namespace {

using testing::Image;
using testing::kBlue;
using testing::kGreen;
using testing::kRed;
using testing::kYellow;
using testing::near;
using testing::TempDir;
using testing::writeFile;

// Lists only direct entries, directories and links included. The set keeps them sorted for
// ElementsAre.
std::set<std::string> filesIn(const std::filesystem::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

class PictureImportTest : public ::testing::Test {
 protected:
  // Not created here, so the first import must create both missing levels.
  std::filesystem::path pictures() const { return dir_.path() / "data" / "pictures"; }

  // Imports and decodes the stored picture.
  Image importAndLoad(const std::string& bytes) {
    PictureStore store(pictures());
    // waitFor blocks until the asynchronous import ends and rethrows its failure. The name is then
    // resolved through file(), as callers would.
    const std::string name = waitFor(store.import(bytes));
    return Image::decode(readWholeFile(store.file(name)));
  }

  TempDir dir_;
};

TEST_F(PictureImportTest, SameImageTwiceGivesOneNamedByTheDigestOfItsBytes) {
  const std::string png = Image(64, 48).fill(kBlue).png();
  PictureStore store(pictures());
  const std::string first = waitFor(store.import(png));
  // A second store on the same directory yields the same name. This shows the de-duplication rests
  // on the content digest, not on state held in one store object.
  const std::string second = waitFor(PictureStore(pictures()).import(png));

  EXPECT_EQ(first, second);
  EXPECT_TRUE(std::regex_match(first, std::regex("[0-9a-f]{64}\\.jpg"))) << first;
  EXPECT_THAT(filesIn(pictures()), ::testing::ElementsAre(first));
  const std::string stored = readWholeFile(store.file(first));
  // The digest is of the stored JPEG, not of the PNG that came in, so it is recomputed from the
  // file.
  EXPECT_EQ(sha256Hex(stored) + ".jpg", first);
  EXPECT_TRUE(stored.starts_with("\xff\xd8\xff"));
  const Image image = Image::decode(stored);
  // 64 × 48 is cropped to its centred 48 × 48 square and not enlarged, since 48 is below 512.
  EXPECT_EQ(image.width(), 48);
  EXPECT_EQ(image.height(), 48);
}

TEST_F(PictureImportTest, LargePhotoBecomesTheCentreScaledTo512) {
  // Red and blue bands outside the centred 3000 × 3000 square, green inside it with a yellow
  // 1000 × 1000 square in the middle: a third of the side of the result.
  Image photo(4000, 3000);
  // The centred square of 4000 × 3000 runs from x 500 to 3500, exactly between the bands. Scaling
  // 3000 to 512 maps the yellow square's x 1000 to 2000 within the crop to about 171 to 341. So
  // the samples at 180 and 330 must be yellow, and 160 and 352 green.
  photo.fill(kGreen)
      .fillRect(0, 0, 500, 3000, kRed)
      .fillRect(3500, 0, 500, 3000, kBlue)
      .fillRect(1500, 1000, 1000, 1000, kYellow);
  const Image result = importAndLoad(photo.jpeg());

  ASSERT_EQ(result.width(), 512);
  ASSERT_EQ(result.height(), 512);
  // Green corners show that neither red nor blue band got into the crop.
  for (auto [x, y] : {std::pair{3, 3}, {508, 3}, {3, 508}, {508, 508}, {160, 256}, {352, 256}}) {
    EXPECT_TRUE(near(result.at(x, y), kGreen)) << x << "," << y << ": " << result.at(x, y);
  }
  for (auto [x, y] : {std::pair{256, 256}, {180, 180}, {330, 330}}) {
    EXPECT_TRUE(near(result.at(x, y), kYellow)) << x << "," << y << ": " << result.at(x, y);
  }
}

TEST_F(PictureImportTest, SmallImageIsCroppedButNotEnlarged) {
  Image image(300, 200);
  // Green covers x 50 to 250, exactly the centred 200 × 200 square of a 300-wide image, so both
  // edges of the result must be green.
  image.fill(kRed).fillRect(50, 0, 200, 200, kGreen);
  const Image result = importAndLoad(image.png());
  EXPECT_EQ(result.width(), 200);
  EXPECT_EQ(result.height(), 200);
  EXPECT_TRUE(near(result.at(1, 100), kGreen)) << result.at(1, 100);
  EXPECT_TRUE(near(result.at(198, 100), kGreen)) << result.at(198, 100);
}

TEST_F(PictureImportTest, ExifRotationIsAppliedToThePixels) {
  // Stored sideways: red on top, blue below. Orientation 6 means the camera was turned, and
  // the picture is shown turned by 90° clockwise: red on the right, blue on the left. The
  // large one is decoded at a reduced scale.
  for (auto [width, height] : {std::pair{80, 40}, {2400, 1200}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    Image sideways(width, height);
    sideways.fill(kRed).fillRect(0, height / 2, width, height / 2, kBlue);
    // The expected side is the shorter edge capped at 512: 40 for the small image, 512 for the
    // 2400 × 1200 one.
    const int side = std::min(height, 512);
    const Image plain = importAndLoad(sideways.jpeg());
    // Sampled an eighth from the top, inside the red half, to show the plain JPEG is not rotated.
    EXPECT_TRUE(near(plain.at(side / 2, side / 8), kRed)) << "without EXIF it stays as stored";

    const Image upright = importAndLoad(testing::withExifOrientation(sideways.jpeg(), 6));
    ASSERT_EQ(upright.width(), side);
    ASSERT_EQ(upright.height(), side);
    // A quarter turn clockwise moves the top half to the right. So red is sampled at seven eighths
    // across and blue at one eighth.
    EXPECT_TRUE(near(upright.at(side * 7 / 8, side / 2), kRed))
        << upright.at(side * 7 / 8, side / 2);
    EXPECT_TRUE(near(upright.at(side / 8, side / 2), kBlue)) << upright.at(side / 8, side / 2);
  }
}

TEST_F(PictureImportTest, TransparentPartsBecomeWhite) {
  Image image(20, 20, true);
  // Alpha 0 makes every pixel fully transparent, so the red must not show through. The tolerance
  // of 8 allows only JPEG noise around white.
  image.fill(kRed, 0);
  const Image result = importAndLoad(image.png());
  EXPECT_TRUE(near(result.at(10, 10), {255, 255, 255}, 8)) << result.at(10, 10);
}

TEST_F(PictureImportTest, WhatIsNoImageIsUnsupportedAndWritesNothing) {
  const std::string png = Image(10, 10).fill(kRed).png();
  const std::string jpeg = Image(10, 10).fill(kRed).jpeg();
  // Covers non-images, empty input, SVG, and PNG or JPEG data cut short. Each must fail with the
  // same exception and message.
  const std::pair<const char*, std::string> cases[] = {
      {"text", "Liebe Eltern,\nder Wandertag fällt aus.\n"},
      {"empty", ""},
      {"PNG signature only", png.substr(0, 8)},
      {"PNG cut in its header", png.substr(0, 20)},
      {"JPEG start only", jpeg.substr(0, 3)},
      {"SVG", "<svg xmlns='http://www.w3.org/2000/svg' width='9' height='9'/>"},
  };
  for (const auto& [label, bytes] : cases) {
    PictureStore store(pictures());
    // A try block rather than EXPECT_THROW, so that both the exact type and its message can be
    // checked.
    try {
      waitFor(store.import(bytes));
      ADD_FAILURE() << label << ": no failure";
    } catch (const UnsupportedImageException& error) {
      EXPECT_STREQ(error.what(), "Unsupported image") << label;
    }
  }
  // Failed imports must not even create the pictures directory.
  EXPECT_FALSE(std::filesystem::exists(pictures()));
}

TEST_F(PictureImportTest, FileOnlyAcceptsPlainNames) {
  PictureStore store(pictures());
  EXPECT_EQ(store.file("a.jpg"), pictures() / "a.jpg");
  // Each name is empty, names the directory or its parent, contains a separator or is absolute.
  // All must be rejected with invalid_argument.
  for (const char* bad : {"", ".", "..", "../x.jpg", "sub/x.jpg", "/etc/passwd"}) {
    EXPECT_THROW(store.file(bad), std::invalid_argument) << bad;
  }
}

class PictureCleanUpTest : public testing::ClassDataTest {
 protected:
  std::filesystem::path pictures() const { return dir_.path() / "pictures"; }
  // A fresh store for each run. The result is the number of files deleted, and the directory sits
  // directly under dir_.
  int collect() { return waitFor(PictureStore(pictures()).collectGarbage(db)); }
};

TEST_F(PictureCleanUpTest, PictureOfACheckpointStaysUntilTheCheckpointIsGone) {
  const auto sample = addSampleClass();  // Ben's picture is "ab12.jpg"
  std::filesystem::create_directories(pictures() / "sub");
  writeFile(pictures() / "ab12.jpg", "ben");
  writeFile(pictures() / "orphan.jpg", "nobody");
  // The orphan inside sub survives every run below, so only top-level files are removal
  // candidates.
  writeFile(pictures() / "sub" / "orphan.jpg", "in a subdirectory");

  // Only the top-level orphan goes; the sample class still refers to ab12.jpg.
  EXPECT_EQ(collect(), 1);
  EXPECT_THAT(filesIn(pictures()), ::testing::UnorderedElementsAre("ab12.jpg", "sub"));

  // The checkpoint taken before deleting the class keeps the picture referenced after the student
  // rows are gone, so the next run deletes nothing.
  const auto checkpointId =
      waitFor(checkpoints->create(sample.classId, domain::CheckpointKind::beforeDelete));
  waitFor(db->write([&](WriteContext& c) { c.removeById<SchoolClass>(sample.classId); }));
  ASSERT_EQ(count("SELECT count(*) FROM students"), 0);
  EXPECT_EQ(collect(), 0);
  EXPECT_TRUE(std::filesystem::exists(pictures() / "ab12.jpg"));

  waitFor(checkpoints->remove(checkpointId));
  // With the checkpoint removed, nothing refers to ab12.jpg any more, and it is deleted.
  EXPECT_EQ(collect(), 1);
  EXPECT_THAT(filesIn(pictures()), ::testing::UnorderedElementsAre("sub"));
  EXPECT_TRUE(std::filesystem::exists(pictures() / "sub" / "orphan.jpg"));
}

TEST_F(PictureCleanUpTest, MissingDirectoryGivesZero) {
  EXPECT_EQ(collect(), 0);
  EXPECT_FALSE(std::filesystem::exists(pictures()));
}

TEST_F(PictureCleanUpTest, UndecodableCheckpointEndsTheRunWithoutDeleting) {
  waitFor(db->write([](WriteContext& c) {
    c.insert(CheckpointPatch{.classId = 1,
                             .className = "7b",
                             .startYear = 2024,
                             .createdAt = testing::at(1'750'000'000),
                             .kind = domain::CheckpointKind::manual,
                             .payload = std::string("{not json")});
  }));
  std::filesystem::create_directories(pictures());
  writeFile(pictures() / "orphan.jpg", "x");
  // A payload that cannot be parsed makes the whole run throw, leaving even a plain orphan in
  // place.
  EXPECT_ANY_THROW(collect());
  EXPECT_TRUE(std::filesystem::exists(pictures() / "orphan.jpg"));
}

TEST_F(PictureCleanUpTest, PictureImportedInThisRunIsSparedUntilItIsSaved) {
  // Imported through one store (the student dialog's), not yet saved on a student, and
  // cleaned up through another (the one after opening the database).
  const std::string name =
      waitFor(PictureStore(pictures()).import(Image(30, 30).fill(kGreen).png()));
  writeFile(pictures() / "orphan.jpg", "nobody");
  // The cleaning store is a different object from the importing one. The fresh import is still
  // spared, and only the orphan is deleted.
  EXPECT_EQ(collect(), 1);
  EXPECT_THAT(filesIn(pictures()), ::testing::ElementsAre(name));
}

// A folder of the teacher's own files outside the data directory, which a link in the data
// directory may point to: nothing in it may ever be deleted, written or read.
class TeachersDocuments {
 public:
  explicit TeachersDocuments(std::filesystem::path folder) : folder_(std::move(folder)) {
    std::filesystem::create_directories(folder_);
    for (const char* name : {"Zeugnisse.pdf", "Elternbrief.odt", "urlaub.jpg", "a.jpg", "x.jpg"}) {
      writeFile(folder_ / name, std::string("Inhalt von ") + name);
    }
  }
  const std::filesystem::path& folder() const { return folder_; }
  // Files missing or changed since they were made; empty when all are as they were.
  std::vector<std::string> changed() const {
    std::vector<std::string> changes;
    for (const char* name : {"Zeugnisse.pdf", "Elternbrief.odt", "urlaub.jpg", "a.jpg", "x.jpg"}) {
      std::error_code error;
      // The error_code overload gives false for a missing entry instead of throwing, so that entry
      // is listed as changed.
      if (!std::filesystem::is_regular_file(folder_ / name, error) ||
          readWholeFile(folder_ / name) != std::string("Inhalt von ") + name) {
        changes.push_back(name);
      }
    }
    // The constructor makes five names, so any further entry means something was written into the
    // folder.
    if (filesIn(folder_).size() != 5) changes.push_back("files were added");
    return changes;
  }

 private:
  std::filesystem::path folder_;
};

TEST_F(PictureCleanUpTest, LinksOutOfTheDataDirectoryAreNeverFollowed) {
  addSampleClass();  // Ben's picture is "ab12.jpg"
  TeachersDocuments documents(dir_.path() / "Dokumente");

  // The pictures directory itself is a link to the documents.
  std::filesystem::create_directory_symlink(documents.folder(), pictures());
  // Nothing is deleted even though the linked folder holds a.jpg and x.jpg, which no student
  // refers to.
  EXPECT_EQ(collect(), 0);
  EXPECT_THAT(documents.changed(), ::testing::IsEmpty());

  // A real pictures directory with links to single documents beside an orphan of its own.
  std::filesystem::remove(pictures());
  std::filesystem::create_directories(pictures());
  std::filesystem::create_symlink(documents.folder() / "Zeugnisse.pdf", pictures() / "z.jpg");
  std::filesystem::create_symlink(documents.folder() / "urlaub.jpg", pictures() / "ab12.jpg");
  std::filesystem::create_symlink(documents.folder() / "fehlt.jpg", pictures() / "dangling.jpg");
  writeFile(pictures() / "orphan.jpg", "nobody");
  // Only the real orphan is deleted. The links stay untouched, including the dangling one and the
  // one under a referenced name, and their targets are neither read nor changed.
  EXPECT_EQ(collect(), 1);
  EXPECT_THAT(filesIn(pictures()),
              ::testing::UnorderedElementsAre("z.jpg", "ab12.jpg", "dangling.jpg"));
  EXPECT_THAT(documents.changed(), ::testing::IsEmpty());
}

TEST_F(PictureImportTest, ImportNeverWritesThroughALink) {
  TeachersDocuments documents(dir_.path() / "Dokumente");
  std::filesystem::create_directories(pictures().parent_path());
  std::filesystem::create_directory_symlink(documents.folder(), pictures());
  const std::string png = Image(16, 16).fill(kRed).png();
  // Importing into a directory that is a link must fail rather than place a picture in the linked
  // folder.
  EXPECT_THROW(waitFor(PictureStore(pictures()).import(png)), std::runtime_error);
  EXPECT_THAT(documents.changed(), ::testing::IsEmpty());

  // A link under the very name the picture gets.
  std::filesystem::remove(pictures());
  // Importing into a fresh directory here learns the digest name this PNG gets.
  const std::string name = waitFor(PictureStore(pictures()).import(png));
  std::filesystem::remove(pictures() / name);
  std::filesystem::create_symlink(documents.folder() / "urlaub.jpg", pictures() / name);
  // The same bytes now meet a link at their own name. The import must fail without replacing the
  // link, writing through it or leaving a temporary file.
  EXPECT_THROW(waitFor(PictureStore(pictures()).import(png)), std::runtime_error);
  EXPECT_TRUE(std::filesystem::is_symlink(pictures() / name));
  EXPECT_THAT(filesIn(pictures()), ::testing::ElementsAre(name)) << "no temporary file left";
  EXPECT_THAT(documents.changed(), ::testing::IsEmpty());
}

TEST(PictureCleanUpAfterOpenTest, RunsWhenTheSessionOpensTheDatabase) {
  TempDir dir;
  const AppPaths paths{dir.path()};
  std::filesystem::create_directories(paths.pictures());
  writeFile(paths.pictures() / "orphan.jpg", "nobody");
  DatabaseSession session(paths);
  // Set before build, so the clean-up is started as part of opening the database.
  session.afterOpen = PictureStore::cleanUpAfterOpen();
  waitFor(session.build());
  // The clean-up completes through the GLib main context, so the test iterates the default context
  // up to 500 times until the orphan is gone.
  for (int i = 0; i < 500 && std::filesystem::exists(paths.pictures() / "orphan.jpg"); ++i) {
    g_main_context_iteration(nullptr, TRUE);
  }
  EXPECT_FALSE(std::filesystem::exists(paths.pictures() / "orphan.jpg"));
  waitFor(session.close());
}

}  // namespace
}  // namespace vidaroradi::data
