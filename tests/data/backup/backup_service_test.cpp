/*
 * Exercises the backup service from end to end: exporting a data set into a zip archive, reading
 * an archive back and judging whether it can be used, and installing its contents into another
 * data root, either directly or through a database session. A fixture builds data sets on disk in
 * a temporary directory, assembles archives by hand with writeZip and inspects the results with
 * libzip and directory listings. Each asynchronous call is awaited with waitFor. Read outcomes are
 * compared as the reason string of InvalidBackupException, or "accepted" when read succeeds.
 * Further tests cover paced zip writing, the order of background and foreground exports, and the
 * UTC timestamp format.
 */
#include "data/backup/backup_service.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <filesystem>
#include <random>
#include <map>
#include <vector>

#include "data/backup/backup_limits.h"
#include "data/backup/zip_archive.h"
#include "data/storage/square_jpeg.h"
#include "data/database/database_fixture.h"
#include "data/session.h"
#include "data/storage/durable_file.h"
#include "support/test_main_loop.h"

namespace vidaroradi::data {
namespace {

using ::testing::ElementsAre;
using testing::firstBytes;
using testing::kPlainHeader;
using testing::TempDir;
using ::testing::UnorderedElementsAre;
using testing::writeFile;

// 2025-03-05T13:07:09.123456Z
constexpr domain::DateTime kExportTime{1'741'180'029'123'456};
// Clock for the importers, distinct from kExportTime, so that replacedDir(kImportTime) finds the
// directory the former data was moved into.
constexpr domain::DateTime kImportTime{1'741'200'000'000'000};

// Lists only the top level of a directory, mapping each name to its contents or to "<directory>".
// Nested files are compared by listing the subdirectory itself.
std::map<std::string, std::string> filesIn(const std::filesystem::path& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    files[entry.path().filename().string()] =
        entry.is_directory() ? "<directory>" : readWholeFile(entry.path());
  }
  return files;
}

// What libzip reads back from an archive, entry by entry.
struct ArchiveEntry {
  std::string name;
  // Compression method from zip_stat, compared against ZIP_CM_STORE for pictures and
  // ZIP_CM_DEFLATE for the rest.
  zip_uint16_t method = 0;
  zip_uint8_t system = 0;
  // External attributes as stored. For Unix entries the file mode sits in the upper 16 bits, which
  // the tests shift out.
  zip_uint32_t attributes = 0;
  // Seconds taken from the archive's own time field, which has two-second resolution.
  std::time_t modified = 0;
  std::string bytes;
};

// ZIP_CHECKCONS makes libzip reject an archive whose structure is inconsistent, and that refusal
// becomes a runtime_error. Entries are returned in the archive's index order, which the ordering
// test compares against. zip_discard closes the archive without writing anything back.
std::vector<ArchiveEntry> readArchive(const std::filesystem::path& file) {
  int error = 0;
  std::unique_ptr<zip_t, decltype(&zip_discard)> archive(
      zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error), zip_discard);
  if (!archive) throw std::runtime_error("libzip cannot open the backup");
  std::vector<ArchiveEntry> entries;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive.get(), 0); ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    zip_stat_t stat;
    zip_stat_index(archive.get(), index, 0, &stat);
    ArchiveEntry entry;
    entry.name = stat.name;
    entry.method = stat.comp_method;
    entry.modified = stat.mtime;
    zip_file_get_external_attributes(archive.get(), index, 0, &entry.system, &entry.attributes);
    // The buffer is sized to the uncompressed size from zip_stat, and zip_fread decompresses into
    // it.
    entry.bytes.resize(stat.size);
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> data(
        zip_fopen_index(archive.get(), index, 0), zip_fclose);
    zip_fread(data.get(), entry.bytes.data(), stat.size);
    entries.push_back(std::move(entry));
  }
  return entries;
}

// Owns a temporary directory with two data roots, source and target, and a service whose clock is
// fixed at kExportTime, so manifests and entry times are predictable.
class BackupTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Runs up to 20 non-blocking iterations of the default main context, so that callbacks still
    // queued by the test's tasks are dispatched while the temporary directory exists.
    for (int i = 0; i < 20; ++i) g_main_context_iteration(nullptr, FALSE);
  }

  // A data set: one class with two students, one with a picture, and the picture files,
  // a subdirectory and a link that a backup leaves out.
  void makeDataSet(const AppPaths& paths, std::optional<std::string> password = std::nullopt,
                   bool withPictures = true) {
    // The root must exist before openDatabaseFile creates the database file inside it.
    std::filesystem::create_directories(paths.root);
    auto db = waitFor(openDatabaseFile(paths.databaseFile(), password));
    waitFor(db->write([](WriteContext& c) {
      const auto classId = c.insert(SchoolClassPatch{
          .name = "7b", .startYear = 2024, .secondHalfStart = domain::DateTime::fromSeconds(1)});
      c.insert(StudentPatch{.classId = classId,
                            .firstName = "Jürgen",
                            .lastName = "Weiß",
                            .picture = std::optional<std::string>("a.jpg"),
                            .avatarSeed = "s1"});
      c.insert(StudentPatch{
          .classId = classId, .firstName = "Ada", .lastName = "L.", .avatarSeed = "s2"});
    }));
    waitFor(db->close());
    // Without pictures, no picture directory is created at all, and export must cope with that
    // (see BackupWithoutPicturesHasExactlyTwoEntries).
    if (!withPictures) return;
    std::filesystem::create_directories(paths.pictures() / "sub");
    writeFile(paths.pictures() / "a.jpg", "\xff\xd8\xff picture a");
    // The explicit length keeps the bytes after the embedded NUL, which the constructor taking
    // only a C string would cut off.
    writeFile(paths.pictures() / "b.jpg", std::string("\xff\xd8\xff\0 picture b", 15));
    // A nested file, and below it a symbolic link, neither of which the export takes.
    writeFile(paths.pictures() / "sub" / "c.jpg", "not in the backup");
    std::filesystem::create_symlink(paths.pictures() / "a.jpg", paths.pictures() / "link.jpg");
  }

  // Closes the database on failure as well as on success before rethrowing, so that tests
  // expecting a throw do not leave the file open for the next call.
  void exportData(const AppPaths& paths, const std::filesystem::path& target,
                  std::optional<std::string> password = std::nullopt) {
    auto db = waitFor(openDatabaseFile(paths.databaseFile(), std::move(password)));
    try {
      waitFor(service.exportBackup(db, paths, target));
    } catch (...) {
      waitFor(db->close());
      throw;
    }
    waitFor(db->close());
  }

  // Reads all students through a fresh connection, so the source and target data sets can be
  // compared by value.
  static std::vector<Student> students(const AppPaths& paths,
                                       std::optional<std::string> password = std::nullopt) {
    auto db = waitFor(openDatabaseFile(paths.databaseFile(), std::move(password)));
    auto rows = waitFor(db->read([](ReadContext& c) { return c.select<Student>(); }));
    waitFor(db->close());
    return rows;
  }

  // A backup file of the given entries (a valid manifest unless one is given).
  std::filesystem::path archiveOf(std::vector<std::pair<std::string, std::string>> entries) {
    std::vector<ZipEntryToWrite> toWrite;
    // The third field marks the entry as compressed.
    for (const auto& [name, bytes] : entries) toWrite.push_back({name, bytes, true});
    // The counter keeps the names of several archives in one test distinct.
    const auto file = dir.path() / ("made-" + std::to_string(++made) + ".vidaroradi");
    // The archive time is kExportTime in whole seconds.
    writeFile(file, writeZip(toWrite, 1'741'180'029));
    return file;
  }
  // Builds a manifest with the given format and schema version. The defaults, 1 and 2, are values
  // that read accepts.
  static std::string manifest(int format = 1, int schema = 2) {
    return R"({"app":"vidaroradi","format":)" + std::to_string(format) + R"(,"schemaVersion":)" +
           std::to_string(schema) + R"(,"createdAt":"2025-03-05T13:07:09.123Z","encrypted":false})";
  }

  // The bytes of a new database of ours (all tables, the current version): a valid database
  // entry.
  std::string validDatabase() {
    // Opening a new file creates all tables at the current version. The inner waitFor yields the
    // database and the outer one waits for it to close, so the file is complete before it is read.
    const auto file = dir.path() / ("valid-" + std::to_string(++made) + ".sqlite");
    waitFor(waitFor(openDatabaseFile(file, std::nullopt))->close());
    return readWholeFile(file);
  }

  // Returns the exception's reason, or "accepted" when read succeeds, and checks that what() wraps
  // the reason as "Invalid backup (<reason>)". Any other exception type propagates and fails the
  // test.
  std::string readFailure(const std::filesystem::path& file) {
    try {
      waitFor(service.read(file));
    } catch (const InvalidBackupException& error) {
      EXPECT_EQ(error.what(), "Invalid backup (" + error.reason() + ")");
      return error.reason();
    }
    return "accepted";
  }

  TempDir dir;
  AppPaths source{dir.path() / "source"};
  AppPaths target{dir.path() / "target"};
  BackupService service{[] { return kExportTime; }};
  // Shared by archiveOf, validDatabase and the crafted copies to keep file names unique.
  int made = 0;
};

// Export writes the manifest, then the database, then the pictures in the picture directory's
// iteration order.
TEST_F(BackupTest, ExportWritesManifestDatabaseAndPicturesInOrder) {
  makeDataSet(source);
  const auto file = dir.path() / "backup.vidaroradi";
  exportData(source, file);

  const auto entries = readArchive(file);
  std::vector<std::string> names;
  for (const auto& entry : entries) names.push_back(entry.name);
  std::vector<std::string> expected = {"manifest.json", "database.sqlite"};
  for (const auto& entry : std::filesystem::directory_iterator(source.pictures())) {
    // is_regular_file follows links, so link.jpg would count as a regular file. The extra
    // is_symlink test drops it, and directories such as sub fail the first test.
    if (entry.is_regular_file() && !entry.is_symlink()) {
      expected.push_back("pictures/" + entry.path().filename().string());
    }
  }
  ASSERT_EQ(names, expected);

  // A newly created database is at schema version 4. createdAt keeps all six microsecond digits of
  // kExportTime.
  EXPECT_EQ(entries[0].bytes, R"({"app":"vidaroradi","format":1,"schemaVersion":4,)"
                              R"("createdAt":"2025-03-05T13:07:09.123456Z","encrypted":false})");
  EXPECT_EQ(entries[1].bytes, readWholeFile(source.databaseFile()));
  // substr(9) strips the nine characters of "pictures/" to find the source file.
  EXPECT_EQ(entries[2].bytes, readWholeFile(source.pictures() / entries[2].name.substr(9)));
  for (const auto& entry : entries) {
    SCOPED_TRACE(entry.name);
    EXPECT_EQ(entry.method, entry.name.starts_with("pictures/") ? ZIP_CM_STORE : ZIP_CM_DEFLATE);
    EXPECT_EQ(entry.system, ZIP_OPSYS_UNIX);
    // Mode bits 0644 and the regular-file type, both read from the upper 16 bits of the external
    // attributes.
    EXPECT_EQ((entry.attributes >> 16) & 07777, 0644u);
    EXPECT_TRUE(S_ISREG(entry.attributes >> 16));
    // The archive's own time fields count in two-second steps.
    EXPECT_LE(std::abs(entry.modified - kExportTime.seconds()), 2);
  }
  // Only the source root and the finished backup remain, so whatever the export writes first has
  // been renamed or removed.
  EXPECT_THAT(filesIn(dir.path()),
              UnorderedElementsAre(::testing::Key("source"), ::testing::Key("backup.vidaroradi")))
      << "no temporary file is left beside the backup";
}

TEST_F(BackupTest, BackupWithoutPicturesHasExactlyTwoEntries) {
  makeDataSet(source, std::nullopt, false);
  const auto file = dir.path() / "backup.vidaroradi";
  exportData(source, file);
  const auto entries = readArchive(file);
  // With no picture directory the archive holds only the manifest and the database, in that order.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "manifest.json");
  EXPECT_EQ(entries[1].name, "database.sqlite");
}

TEST_F(BackupTest, EncryptedDatabaseIsExportedByteForByte) {
  makeDataSet(source, "geheim", false);
  const auto file = dir.path() / "backup.vidaroradi";
  exportData(source, file, "geheim");
  const auto entries = readArchive(file);
  ASSERT_GE(entries.size(), 2u);
  // The first 16 bytes differ from the plain database header, so the entry really is encrypted. It
  // must still match the source file byte for byte.
  EXPECT_NE(entries[1].bytes.substr(0, 16), kPlainHeader);
  EXPECT_EQ(entries[1].bytes, readWholeFile(source.databaseFile()));
  const auto contents = waitFor(service.read(file));
  // The manifest records the encryption both in the parsed contents and in the raw JSON.
  EXPECT_TRUE(contents.manifest.encrypted);
  EXPECT_THAT(entries[0].bytes, ::testing::HasSubstr(R"("encrypted":true})"));
}

TEST_F(BackupTest, FailedExportLeavesNothingBehind) {
  makeDataSet(source);
  // A directory where the file should go: the final rename fails.
  const auto occupied = dir.path() / "occupied.vidaroradi";
  // A non-empty directory occupies the target name, so the final rename cannot replace it.
  std::filesystem::create_directories(occupied / "inside");
  EXPECT_ANY_THROW(exportData(source, occupied));
  // The failed export leaves the occupying directory and its contents untouched.
  EXPECT_TRUE(std::filesystem::is_directory(occupied / "inside"));
  // A target in a directory that does not exist fails as well.
  EXPECT_ANY_THROW(exportData(source, dir.path() / "missing" / "backup.vidaroradi"));
  // After both failures nothing else is left in the directory, not even a partial file.
  EXPECT_THAT(filesIn(dir.path()), UnorderedElementsAre(::testing::Key("source"),
                                                        ::testing::Key("occupied.vidaroradi")));
}

TEST_F(BackupTest, ImportThroughTheSessionReplacesTheDataAndSetsTheOldAside) {
  makeDataSet(source);
  const auto file = dir.path() / "backup.vidaroradi";
  exportData(source, file);

  // The current data: another database, a journal and another picture.
  std::filesystem::create_directories(target.pictures());
  {
    // The target starts with its own empty database, which must later be found set aside.
    auto db = waitFor(openDatabaseFile(target.databaseFile(), std::nullopt));
    waitFor(db->close());
  }
  writeFile(target.pictures() / "old.jpg", "old picture");

  const auto contents = waitFor(service.read(file));
  // read parses the manifest written by the export: format 1, schema 4 and the export time with
  // microseconds.
  EXPECT_EQ(contents.manifest,
            (BackupManifest{.format = 1, .schemaVersion = 4, .createdAt = kExportTime}));
  const BackupService importer{[] { return kImportTime; }};
  DatabaseSession session(target);
  waitFor(session.build());
  // As left by a write cut short; written after the opening, which would consume it.
  writeFile(target.root / "vidaroradi.sqlite-journal", "old journal");
  // replaceData hands the session's paths to the installer, which puts the backup's database and
  // pictures in place.
  waitFor(session.replaceData(
      [&](const AppPaths& paths) { return importer.install(contents, paths); }));
  // The session holds a database again after the replacement. Otherwise its error message explains
  // why.
  ASSERT_TRUE(session.database()) << session.state().errorMessage();
  waitFor(session.close());

  EXPECT_EQ(students(target), students(source));
  EXPECT_EQ(
      filesIn(target.pictures()),
      (std::map<std::string, std::string>{{"a.jpg", readWholeFile(source.pictures() / "a.jpg")},
                                          {"b.jpg", readWholeFile(source.pictures() / "b.jpg")}}));
  // The former database, the journal and the picture directory all move together into the
  // directory named from the import time.
  const auto aside = target.replacedDir(kImportTime);
  EXPECT_THAT(filesIn(aside),
              UnorderedElementsAre(::testing::Key("vidaroradi.sqlite"),
                                   ::testing::Pair("vidaroradi.sqlite-journal", "old journal"),
                                   ::testing::Pair("pictures", "<directory>")));
  // The database set aside is the former empty one (no classes), not the imported one.
  EXPECT_EQ(testing::queryInt(aside / "vidaroradi.sqlite", "SELECT count(*) FROM school_classes"),
            0)
      << "the former, empty database";
  EXPECT_EQ(filesIn(aside / "pictures"),
            (std::map<std::string, std::string>{{"old.jpg", "old picture"}}));
  // No journal is left beside the installed database, where it could be applied to it.
  EXPECT_FALSE(std::filesystem::exists(target.root / "vidaroradi.sqlite-journal"));
}

TEST_F(BackupTest, PictureInASubdirectoryOfTheArchiveLandsDirectlyInThePictures) {
  makeDataSet(source, std::nullopt, false);
  // The nested picture name must be flattened to x.jpg on install, and the entry outside pictures/
  // must be ignored.
  const auto file = archiveOf({{"manifest.json", manifest()},
                               {"database.sqlite", readWholeFile(source.databaseFile())},
                               {"pictures/sub/x.jpg", "x"},
                               {"notes.txt", "ignored"}});
  const BackupService importer{[] { return kImportTime; }};
  waitFor(importer.install(waitFor(service.read(file)), target));
  EXPECT_EQ(filesIn(target.pictures()), (std::map<std::string, std::string>{{"x.jpg", "x"}}));
  EXPECT_EQ(filesIn(target.root).count("notes.txt"), 0u);
  // The installed database has the plain header, so it was written as the archive held it.
  EXPECT_EQ(firstBytes(target.databaseFile()), kPlainHeader);
}

TEST_F(BackupTest, BackupOfVersionTwoImportsAndGainsTheIndexes) {
  makeDataSet(source, std::nullopt, false);
  // Rewrites the source database to schema version 2 before it is archived under a version 2
  // manifest.
  testing::makeVersionTwo(source.databaseFile());
  const auto file = archiveOf({{"manifest.json", manifest(1, 2)},
                               {"database.sqlite", readWholeFile(source.databaseFile())}});
  const BackupService importer{[] { return kImportTime; }};
  DatabaseSession session(target);
  waitFor(session.build());
  waitFor(session.replaceData(
      [&](const AppPaths& paths) { return importer.install(waitFor(service.read(file)), paths); }));
  ASSERT_TRUE(session.database()) << session.state().errorMessage();
  waitFor(session.close());

  // Opening through the session migrates the imported database to version 4.
  EXPECT_EQ(testing::queryInt(target.databaseFile(), "PRAGMA user_version"), 4);
  // sql IS NOT NULL leaves out the indexes SQLite creates on its own, so the count is exactly the
  // program's declared indexes.
  EXPECT_EQ(testing::queryInt(target.databaseFile(),
                              "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND "
                              "sql IS NOT NULL"),
            static_cast<std::int64_t>(allIndexSchemas().size()));
  EXPECT_EQ(students(target), students(source));
}

TEST_F(BackupTest, ReadReportsWhyAFileCannotBeUsed) {
  const std::string database = validDatabase();
  const auto good = archiveOf({{"manifest.json", manifest()}, {"database.sqlite", database}});
  const std::string goodBytes = readWholeFile(good);
  const auto truncated = dir.path() / "truncated.vidaroradi";
  // Cutting 30 bytes removes the archive's end record, which sits at the end of the file.
  writeFile(truncated, goodBytes.substr(0, goodBytes.size() - 30));
  const auto text = dir.path() / "text.vidaroradi";
  writeFile(text, "Notenliste 7b");
  const auto withManifest = [&](const std::string& json) {
    return archiveOf({{"manifest.json", json}, {"database.sqlite", database}});
  };

  // Each case is a file and the outcome read should report. Format above 1 or schema above 4 is
  // "newerVersion", and schemas 1 to 4 are accepted. A missing entry, a directory named
  // manifest.json, a foreign app name, a format given as a string, an unparsable or missing field,
  // JSON that is cut off or not an object, a stray byte inside a string, a truncated archive, a
  // text file or a missing file are all "invalid".
  const std::pair<const char*, std::filesystem::path> cases[] = {
      {"accepted", good},
      {"accepted", withManifest(manifest(1, 1))},
      {"invalid", archiveOf({{"database.sqlite", database}})},
      {"invalid", archiveOf({{"manifest.json", manifest()}})},
      {"invalid", archiveOf({{"manifest.json/", ""}, {"database.sqlite", database}})},
      {"invalid", withManifest(R"({"app":"andere","format":1,"schemaVersion":2,)"
                               R"("createdAt":"2025-03-05T13:07:09Z","encrypted":false})")},
      {"newerVersion", withManifest(manifest(2, 2))},
      {"accepted", withManifest(manifest(1, 3))},
      {"accepted", withManifest(manifest(1, 4))},
      {"newerVersion", withManifest(manifest(1, 5))},
      {"invalid", withManifest(R"({"app":"vidaroradi","format":"1","schemaVersion":2,)"
                               R"("createdAt":"2025-03-05T13:07:09Z","encrypted":false})")},
      {"invalid", withManifest(R"({"app":"vidaroradi","format":1,"schemaVersion":2,)"
                               R"("createdAt":"gestern","encrypted":false})")},
      {"invalid", withManifest(R"({"app":"vidaroradi","format":1,"schemaVersion":2,)"
                               R"("createdAt":"2025-03-05T13:07:09Z"})")},
      {"invalid", withManifest(R"({"app":"vidaroradi",)")},
      {"invalid", withManifest("[\"vidaroradi\"]")},
      {"invalid", withManifest("{\"app\":\"vidaroradi\xff\"}")},
      {"invalid", truncated},
      {"invalid", text},
      {"invalid", dir.path() / "missing.vidaroradi"},
  };
  for (const auto& [reason, file] : cases) {
    EXPECT_EQ(readFailure(file), reason) << file.filename();
  }
}

TEST_F(BackupTest, ValidBackupReadsItsManifestInLocalTimeIndependentForm) {
  const auto file =
      archiveOf({{"manifest.json", manifest()}, {"database.sqlite", validDatabase()}});
  const auto contents = waitFor(service.read(file));
  // The manifest's .123Z becomes 123000 microseconds, read as UTC because of the Z, so the value
  // does not depend on the local time zone.
  EXPECT_EQ(contents.manifest.createdAt.microseconds, 1'741'180'029'123'000);
  EXPECT_EQ(contents.manifest.format, 1);
  EXPECT_EQ(contents.manifest.schemaVersion, 2);
  EXPECT_FALSE(contents.manifest.encrypted);
}

TEST_F(BackupTest, PictureNamesThatLeaveThePictureDirectoryAreRefusedBeforeAnythingMoves) {
  makeDataSet(target);
  // Snapshot of the target root, which must be unchanged after every refusal below.
  const auto before = filesIn(target.root);
  for (const char* name :
       {"pictures/..", "pictures/sub/.", "pictures/..\\..\\evil.jpg", "pictures/x\\y.jpg"}) {
    const auto file =
        archiveOf({{"manifest.json", manifest()}, {"database.sqlite", "x"}, {name, "bad"}});
    EXPECT_EQ(readFailure(file), "invalid") << name;
  }
  // A name no file system takes (over 255 bytes) is refused before anything moves.
  const std::string tooLong = "pictures/" + std::string(252, 'n') + ".jpg";
  EXPECT_EQ(readFailure(archiveOf({{"manifest.json", manifest()},
                                   {"database.sqlite", validDatabase()},
                                   {tooLong, "bad"}})),
            "invalid");
  // Contents put together without read() are checked again by install.
  const BackupContents handMade{
      .manifest = {},
      .archive = std::make_shared<BackupArchive>(BackupArchive{
          dir.path() / "none.vidaroradi",
          {ZipEntryInfo{.name = "database.sqlite"}, ZipEntryInfo{.name = "pictures/.."}}}),
      .password = std::nullopt};
  EXPECT_THROW(waitFor(service.install(handMade, target)), std::invalid_argument);
  // The target root is unchanged after the refused install.
  EXPECT_EQ(filesIn(target.root), before);
}

TEST_F(BackupTest, ArchiveThatUnpacksBeyondTheLimitIsInvalid) {
  // Two pictures of 900 << 10 = 921600 zero bytes unpack to 1843200 bytes, more than the 1 << 20 =
  // 1048576 limit below, yet compress to under 64 KiB.
  const std::string picture(900 << 10, '\0');
  const auto file = archiveOf({{"manifest.json", manifest()},
                               {"database.sqlite", validDatabase()},
                               {"pictures/1.jpg", picture},
                               {"pictures/2.jpg", picture}});
  EXPECT_LT(std::filesystem::file_size(file), 64u << 10) << "the fixture is a small bomb";
  const BackupService limited{BackupService::systemNow, 1 << 20};
  // The fixture's service uses the default limit and accepts the same archive, so only the lower
  // limit causes the refusal.
  EXPECT_EQ(readFailure(file), "accepted");
  try {
    waitFor(limited.read(file));
    ADD_FAILURE() << "accepted beyond the limit";
  } catch (const InvalidBackupException& error) {
    EXPECT_EQ(error.reason(), "invalid");
  }
}

TEST_F(BackupTest, ExportRefusesWhatTheImportWouldRefuse) {
  // The largest picture the program makes, pure noise, fits the limit with room to spare.
  std::mt19937 random(3);
  // A 600 by 600 RGB image filled with random bytes barely compresses, so its JPEG is as large as
  // a picture gets.
  std::unique_ptr<GdkPixbuf, decltype(&g_object_unref)> noise(
      gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 600, 600), g_object_unref);
  guchar* pixels = gdk_pixbuf_get_pixels(noise.get());
  // Row stride times height covers the padding at the end of each row as well.
  for (int i = 0, n = gdk_pixbuf_get_rowstride(noise.get()) * 600; i < n; ++i) {
    pixels[i] = static_cast<guchar>(random());
  }
  gchar* png = nullptr;
  gsize pngSize = 0;
  ASSERT_TRUE(gdk_pixbuf_save_to_buffer(noise.get(), &png, &pngSize, "png", nullptr, nullptr));
  // squareJpeg turns the PNG into the program's picture format, whose size is checked against half
  // of BackupLimits::pictureBytes.
  const std::string largest = squareJpeg(std::string_view(png, pngSize));
  g_free(png);
  EXPECT_LT(largest.size(), BackupLimits::pictureBytes / 2) << largest.size();

  makeDataSet(source, std::nullopt, false);
  std::filesystem::create_directories(source.pictures());
  writeFile(source.pictures() / "largest.jpg", largest);
  const auto fits = dir.path() / "fits.vidaroradi";
  exportData(source, fits);
  EXPECT_EQ(readFailure(fits), "accepted");

  // A file in the picture directory larger than any picture of ours: no backup at all.
  writeFile(source.pictures() / "huge.jpg", std::string(BackupLimits::pictureBytes + 1, 'x'));
  const auto refused = dir.path() / "refused.vidaroradi";
  EXPECT_THROW(exportData(source, refused), BackupTooLargeError);
  EXPECT_FALSE(std::filesystem::exists(refused));
}

// An automatic backup steps aside while the teacher's work runs and for a moment after it;
// the teacher's own export does not wait.
TEST_F(BackupTest, ABackgroundExportWaitsForTheTeachersWorkAndAWaitedForOneDoesNot) {
  makeDataSet(source);
  auto db = waitFor(openDatabaseFile(source.databaseFile(), std::nullopt));
  const auto automatic = dir.path() / "automatic.vidaroradi";
  const auto own = dir.path() / "own.vidaroradi";

  // Marks foreground work as running, which a background export waits for.
  beginForegroundWork();  // a keystroke's write under way
  Task<void> background =
      service.exportBackup(db, source, automatic, BackupService::Urgency::background);
  // After 300 ms of main loop the background export has still written nothing.
  vidaroradi::testing::runMainLoopFor(std::chrono::milliseconds(300));
  EXPECT_FALSE(background.isDone());
  EXPECT_FALSE(std::filesystem::exists(automatic));

  // An export without background urgency runs while the background one is still waiting.
  waitFor(service.exportBackup(db, source, own));
  EXPECT_TRUE(std::filesystem::exists(own));
  EXPECT_FALSE(background.isDone());

  // The quiet period is measured from just before the foreground work ends.
  const auto ended = std::chrono::steady_clock::now();
  endForegroundWork();
  waitFor(std::move(background));
  // The background export finished no sooner than kForegroundQuietPeriod after the work ended.
  EXPECT_GE(std::chrono::steady_clock::now() - ended, kForegroundQuietPeriod);
  // Both exports carry the same database bytes, so waiting changed nothing about the content.
  EXPECT_EQ(readArchive(automatic)[1].bytes, readArchive(own)[1].bytes);
  waitFor(db->close());
}

// Paced writing stops between steps of a few kilobytes, also inside one large entry.
TEST(ZipFileWriting, PacedWritingStepsThroughALargeEntryInSmallSteps) {
  testing::TempDir dir;
  // 1 MiB of random bytes, which deflate cannot shrink much, as a single entry.
  std::string bytes(1 << 20, '\0');
  std::mt19937 random(7);
  for (char& byte : bytes) byte = static_cast<char>(random());
  writeFile(dir.path() / "large", bytes);
  int steps = 0;
  writeZipFile(dir.path() / "paced.zip",
               {{.name = "large", .bytes = {}, .file = dir.path() / "large", .compressed = true}},
               1'741'180'029, [&steps] { ++steps; });
  // At least one step per 64 KiB: 1048576 / 65536 = 16 steps at a minimum.
  EXPECT_GE(steps, static_cast<int>(bytes.size() / (64 * 1024)));
  EXPECT_EQ(readArchive(dir.path() / "paced.zip")[0].bytes, bytes);
}

TEST(BackupTimestampTest, UtcWithMillisecondsAndMicrosecondsWhenPresent) {
  // The millisecond form is used when the microseconds are a multiple of 1000, including ".000".
  // Otherwise six digits are written. -1 is one microsecond before the epoch. Each text must parse
  // back to the same value.
  const std::pair<std::int64_t, const char*> cases[] = {
      {1'741'180'029'123'456, "2025-03-05T13:07:09.123456Z"},
      {1'741'180'029'123'000, "2025-03-05T13:07:09.123Z"},
      {1'741'180'029'000'000, "2025-03-05T13:07:09.000Z"},
      {1'741'180'029'000'001, "2025-03-05T13:07:09.000001Z"},
      {-1, "1969-12-31T23:59:59.999999Z"},
  };
  for (const auto& [micros, text] : cases) {
    EXPECT_EQ(formatUtcTimestamp(domain::DateTime{micros}), text);
    EXPECT_EQ(parseIsoTimestamp(text).microseconds, micros) << text;
  }
  // 14:07:09.5 at +01:00 is 13:07:09.5 UTC, so the fraction .5 gives 500000 microseconds.
  EXPECT_EQ(parseIsoTimestamp("2025-03-05T14:07:09.5+01:00").microseconds, 1'741'180'029'500'000);
  // Text that is not an ISO timestamp throws invalid_argument.
  EXPECT_THROW(parseIsoTimestamp("5. März 2025"), std::invalid_argument);
}

// A lesson with one student's entry beside the data set, written as the program writes it.
void addLesson(const AppPaths& paths) {
  auto db = waitFor(openDatabaseFile(paths.databaseFile(), std::nullopt));
  waitFor(db->write([](WriteContext& c) {
    // The first class and the first student that makeDataSet wrote.
    const auto classId = c.select<SchoolClass>().at(0).id;
    const auto studentId = c.select<Student>().at(0).id;
    const auto subjectId = c.insert(SubjectPatch{.classId = classId, .name = "Mathe"});
    const auto lessonId = c.insert(LessonPatch{
        .subjectId = subjectId, .date = domain::DateTime::fromSeconds(1'730'000'000), .hours = 2});
    c.insert(LessonEntryPatch{.lessonId = lessonId,
                              .studentId = studentId,
                              .attendance = domain::Attendance::late,
                              .excused = true,
                              .minutesLate = 10,
                              .mark = domain::LessonMark::minus,
                              .note = "Referat über Brüche"});
  }));
  waitFor(db->close());
}

// Reads every lesson entry through a fresh connection for comparing source and target.
std::vector<LessonEntry> lessonEntries(const AppPaths& paths) {
  auto db = waitFor(openDatabaseFile(paths.databaseFile(), std::nullopt));
  auto rows = waitFor(db->read([](ReadContext& c) { return c.select<LessonEntry>(); }));
  waitFor(db->close());
  return rows;
}

TEST_F(BackupTest, LessonsTravelInTheBackupAndCraftedLessonDataIsRefused) {
  makeDataSet(source, std::nullopt, false);
  addLesson(source);
  const auto file = dir.path() / "lessons.vidaroradi";
  exportData(source, file);
  const BackupService importer{[] { return kImportTime; }};
  waitFor(importer.install(waitFor(service.read(file)), target));
  // Exactly the one entry written by addLesson arrives in the target.
  ASSERT_EQ(lessonEntries(target).size(), 1u);
  EXPECT_EQ(lessonEntries(target), lessonEntries(source));

  // The same database with one row changed the way the program never writes it. Changes that
  // the tables' own constraints forbid need a file whose definitions were altered first,
  // which the check refuses as well.
  struct Crafted {
    const char* what;
    std::string change;
    // When true, the CHECK clauses are first removed from the table definitions so the change can
    // be written at all.
    bool withoutConstraints = false;
  };
  // The first five changes pass the tables' own constraints but break rules between rows. The last
  // four would violate a CHECK and so need it stripped first.
  const Crafted crafted[] = {
      {"unknown student", "UPDATE lesson_entries SET student_id = 999"},
      {"a student of another class",
       "INSERT INTO school_classes (name, start_year, second_half_start) VALUES ('8a', 2024, 1);"
       "INSERT INTO students (class_id, first_name, last_name, avatar_seed) VALUES "
       "((SELECT max(id) FROM school_classes), 'Cem', 'Cora', 's3');"
       "UPDATE lesson_entries SET student_id = (SELECT max(id) FROM students)"},
      {"minutes when present", "UPDATE lesson_entries SET attendance = 'present'"},
      {"late without minutes", "UPDATE lesson_entries SET minutes_late = NULL"},
      {"a lesson of no subject", "UPDATE lessons SET subject_id = 999"},
      {"negative minutes", "UPDATE lesson_entries SET minutes_late = -5", true},
      {"unknown mark", "UPDATE lesson_entries SET mark = 'superb'", true},
      {"a long note", "UPDATE lesson_entries SET note = hex(randomblob(300))", true},
      {"a lesson of three hours", "UPDATE lessons SET hours = 3", true},
  };
  for (const auto& c : crafted) {
    SCOPED_TRACE(c.what);
    const auto copy = dir.path() / ("crafted-" + std::to_string(++made) + ".sqlite");
    std::filesystem::copy_file(source.databaseFile(), copy);
    if (c.withoutConstraints) {
      Connection connection = Connection::open(copy.string());
      // writable_schema allows sqlite_master to be edited directly. Each replace must match the
      // stored CREATE TABLE text exactly, otherwise that CHECK remains in place.
      connection.exec("PRAGMA writable_schema = ON");
      connection.exec(
          "UPDATE sqlite_master SET sql = replace(replace(replace(replace(sql, "
          "'CHECK (\"minutes_late\" BETWEEN 1 AND 240)', ''), "
          "'CHECK (\"hours\" IN (1, 2))', ''), "
          "'CHECK (length(\"note\") <= 500)', ''), "
          "'CHECK (\"mark\" IN (''plusPlus'', ''plus'', ''neutral'', ''minus'', "
          "''minusMinus''))', '') "
          "WHERE name IN ('lessons', 'lesson_entries')");
    }
    {
      // A fresh connection loads the edited definitions before the change is applied.
      Connection connection = Connection::open(copy.string());
      connection.exec(c.change);
    }
    const auto archive =
        archiveOf({{"manifest.json", manifest(1, 4)}, {"database.sqlite", readWholeFile(copy)}});
    // Any reason other than "accepted" passes.
    EXPECT_NE(readFailure(archive), "accepted");
  }
}

}  // namespace
}  // namespace vidaroradi::data
