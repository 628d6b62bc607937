/*
 * Builds backup archives in memory with libzip, changes their bytes where libzip would not write
 * the wanted form, and feeds them through BackupService and DatabaseSession the way an import
 * does. Each outcome goes into a Report as figures and failures. craftedNamesCheck looks for files
 * written outside the data root, and zipBombCheck measures a child process's memory while it
 * reads. hostileBackupCheck and encryptedBackupCheck require the existing rows and picture to
 * survive untouched. backupRoundTripCheck exports real data and compares rows, user_version and
 * picture digests after reimporting it. Every case works in a ScratchDir of its own.
 */
#include "reliability/checks/backup_checks.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <sys/resource.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>

#include "data/async/main_loop.h"
#include "data/backup/backup_service.h"
#include "data/database/database_file.h"
#include "data/database/sqlite.h"
#include "data/session.h"
#include "data/storage/picture_store.h"
#include "reliability/checks/hostile_database.h"

namespace vidaroradi::reliability {

using namespace vidaroradi::data;

namespace {

// The manifest of the plain crafted archives; the other checks build the same text with only the
// encrypted flag chosen per case.
const std::string kManifest =
    "{\"app\":\"vidaroradi\",\"format\":1,\"schemaVersion\":2,"
    "\"createdAt\":\"2025-03-05T13:07:09.123Z\",\"encrypted\":false}";

struct ZipEntry {
  std::string name;
  std::string bytes;
};

// A ZIP file written by libzip (Deflate for every entry).
std::string makeZip(const std::vector<ZipEntry>& entries) {
  // The archive is written to a file in a ScratchDir that lives only for this call and is read
  // back before returning.
  ScratchDir dir;
  const auto file = dir.path() / "a.zip";
  int error = 0;
  zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) throw std::runtime_error("zip_open failed");
  for (const auto& entry : entries) {
    // The source borrows the entry's bytes, and the final 0 tells libzip not to free them, so
    // `entries` must live until zip_close below.
    zip_source_t* source = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
    zip_int64_t at = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
    // On failure the unused source is freed by hand and the half-built archive is discarded before
    // throwing.
    if (at < 0) {
      zip_source_free(source);
      zip_discard(archive);
      throw std::runtime_error("zip_file_add failed for " + entry.name);
    }
    // Deflate at level 1 for every entry; long runs of zeros still shrink to a small fraction of
    // their size.
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(at), ZIP_CM_DEFLATE, 1);
  }
  if (zip_close(archive) != 0) throw std::runtime_error("zip_close failed");
  return readBytes(file);
}

// Replaces every occurrence of `from` by `to` (same length): names in the local headers and
// the central directory alike.
void patchAll(std::string& bytes, const std::string& from, const std::string& to) {
  // Searching again from at + 1 also finds overlapping matches. Because `to` has the length of
  // `from`, every offset in the file stays valid: "okXescape5" (10 bytes) becomes "ok", NUL,
  // "escape5" (10 bytes).
  for (auto at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + 1)) {
    bytes.replace(at, from.size(), to);
  }
}

std::uint32_t read32(const std::string& bytes, std::size_t at) {
  std::uint32_t value;
  // Bytes are taken in host order, which equals the little-endian order of ZIP fields only on a
  // little-endian host.
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}
std::uint16_t read16(const std::string& bytes, std::size_t at) {
  std::uint16_t value;
  std::memcpy(&value, bytes.data() + at, 2);
  return value;
}
void write32(std::string& bytes, std::size_t at, std::uint32_t value) {
  std::memcpy(bytes.data() + at, &value, 4);
}

// Sets the declared uncompressed size of the named entry in both of its headers.
void declareSize(std::string& bytes, const std::string& name, std::uint32_t size) {
  // The last end-of-central-directory signature: 16 bytes after it lies the central directory's
  // offset, and 10 bytes after it the number of records.
  const std::size_t end = bytes.rfind(std::string("PK\5\6", 4));
  std::size_t at = read32(bytes, end + 16);
  const std::size_t count = read16(bytes, end + 10);
  for (std::size_t i = 0; i < count; ++i) {
    // In each central record, offsets 28, 30 and 32 hold the lengths of its name, extra field and
    // comment, and the name starts at 46.
    const std::size_t nameLength = read16(bytes, at + 28);
    const std::size_t extra = read16(bytes, at + 30), comment = read16(bytes, at + 32);
    if (bytes.compare(at + 46, nameLength, name) == 0) {
      write32(bytes, at + 24, size);
      // The central record keeps the declared size at 24 and the local header's offset at 42, and
      // the local header keeps the size at 22. CRC and compressed size are left alone, so only the
      // declared size is false.
      write32(bytes, read32(bytes, at + 42) + 22, size);
    }
    // A record is 46 fixed bytes plus its three variable parts, so this steps to the next record.
    at += 46 + nameLength + extra + comment;
  }
}

// Points every central directory record at the first entry's local header, so that the
// same compressed data is unpacked once per record.
void overlapEntries(std::string& bytes) {
  const std::size_t end = bytes.rfind(std::string("PK\5\6", 4));
  std::size_t at = read32(bytes, end + 16);
  const std::size_t count = read16(bytes, end + 10);
  // The first record's local header offset, CRC and both sizes are copied into every record, its
  // own included, while each record keeps its name.
  const std::uint32_t first = read32(bytes, at + 42);
  const std::uint32_t crc = read32(bytes, at + 16), compressed = read32(bytes, at + 20),
                      size = read32(bytes, at + 24);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t nameLength = read16(bytes, at + 28);
    const std::size_t extra = read16(bytes, at + 30), comment = read16(bytes, at + 32);
    write32(bytes, at + 16, crc);
    write32(bytes, at + 20, compressed);
    write32(bytes, at + 24, size);
    // With a 16 MiB limit and 1024 entries, and pictures/0.jpg as the first record, 1026 records
    // each claim its 2 MiB of zeros, about 2 GiB in all.
    write32(bytes, at + 42, first);
    at += 46 + nameLength + extra + comment;
  }
}

// With no key given, the sample database is built without one, in a ScratchDir that lives only for
// this call.
std::string sampleDatabaseBytes(const std::optional<std::string>& key = std::nullopt) {
  ScratchDir dir;
  createSampleDatabase(dir.path() / "d.sqlite", key);
  return readBytes(dir.path() / "d.sqlite");
}

std::vector<std::filesystem::path> regularFiles(const std::filesystem::path& root) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    // Everything that is not a directory counts, at any depth.
    if (!entry.is_directory()) files.push_back(entry.path());
  }
  return files;
}

// Reads the backup and, when it is accepted, imports it through the session as the
// settings screen does. "refused", "import failed: …" or "imported".
std::string importBackup(const std::filesystem::path& backup, const AppPaths& paths) {
  BackupService service;
  BackupContents contents;
  try {
    // Only an InvalidBackupException from the read counts as a refusal; any other exception leaves
    // this function.
    contents = waitFor(service.read(backup));
  } catch (const InvalidBackupException&) {
    return "refused";
  }
  DatabaseSession session(paths);
  try {
    // A failed build is ignored, so the replacement is tried even when the current data could not
    // be opened.
    waitFor(session.build());
  } catch (...) {
  }
  std::string outcome = "imported";
  try {
    waitFor(session.replaceData(
        [&](const AppPaths& target) { return service.install(contents, target); }));
  } catch (const std::exception& e) {
    outcome = std::string("import failed: ") + e.what();
  }
  if (outcome == "imported") {
    const auto& state = session.state();
    // A replacement that threw nothing may still leave the session in an error state, and that
    // also counts as a failed import.
    if (state.hasError()) outcome = "import failed: " + state.errorMessage();
  }
  // Every path past the read closes the session. The result is exactly "refused", "imported" or
  // text starting with "import failed: ", which callers compare as it is.
  waitFor(session.close());
  return outcome;
}

}  // namespace

// A case fails only for files outside the data; refusals, imports and failed imports are all
// allowed and only counted.
Report craftedNamesCheck() {
  Report report("crafted archive names");
  const std::string database = sampleDatabaseBytes();
  const std::string jpeg = "\xff\xd8\xff\xe0 not really a picture";
  ScratchDir absoluteTarget;
  // Each case gives the picture entries added after the manifest and the database, plus byte
  // patches for names that zip_file_add cannot take.
  struct Case {
    std::string label;
    std::vector<ZipEntry> pictures;
    std::vector<std::pair<std::string, std::string>> patches;
  };
  // The absolute name points into a ScratchDir outside every sandbox, so a file written there is
  // caught by the existence check after each import.
  const std::string absolute = (absoluteTarget.path() / "abs.jpg").string();
  // The NUL names are written with an X and patched afterwards, because a name passed as a C
  // string ends at its first NUL. Both sides keep equal length: "aX/../.." and "a", NUL, "/../.."
  // are 8 bytes each. The duplicates case renames dup2 to dup1 the same way, since libzip writes
  // no name twice.
  const std::vector<Case> cases = {
      {"../ inside pictures/", {{"pictures/../escape1.jpg", jpeg}}, {}},
      {"../../ inside pictures/", {{"pictures/../../escape2.jpg", jpeg}}, {}},
      {"../ at the start", {{"../escape3.jpg", jpeg}}, {}},
      {"absolute", {{absolute, jpeg}}, {}},
      {"absolute after pictures/", {{"pictures/" + absolute, jpeg}}, {}},
      {"backslashes", {{"pictures\\..\\..\\escape4.jpg", jpeg}}, {}},
      {"..", {{"pictures/..", jpeg}}, {}},
      {".", {{"pictures/.", jpeg}}, {}},
      {"empty picture name", {{"pictures/", jpeg}}, {}},
      {"NUL", {{"pictures/okXescape5.jpg", jpeg}}, {{"okXescape5", std::string("ok\0escape5", 10)}}},
      {"NUL before ../", {{"pictures/aX/../../escape6.jpg", jpeg}}, {{"aX/../..", std::string("a\0/../..", 8)}}},
      {"4 KB name", {{"pictures/" + std::string(4096, 'n') + ".jpg", jpeg}}, {}},
      {"duplicates", {{"pictures/dup1.jpg", jpeg}, {"pictures/dup2.jpg", jpeg + "2"}},
       {{"pictures/dup2.jpg", "pictures/dup1.jpg"}}},
  };
  int refused = 0, imported = 0, failed = 0;
  std::size_t outside = 0;
  for (const auto& c : cases) {
    ScratchDir sandbox;
    // The data root sits two levels below the sandbox, so names that climb out with ../ or ../../
    // still land where the sandbox scan sees them.
    const AppPaths paths{sandbox.path() / "a" / "b" / "data"};
    std::vector<ZipEntry> entries = {{"manifest.json", kManifest}, {"database.sqlite", database}};
    entries.insert(entries.end(), c.pictures.begin(), c.pictures.end());
    std::string bytes = makeZip(entries);
    for (const auto& [from, to] : c.patches) patchAll(bytes, from, to);
    const auto backup = sandbox.path() / "backup.vidaroradi";
    writeBytes(backup, bytes);
    const std::string outcome = importBackup(backup, paths);
    if (outcome == "refused") ++refused;
    else if (outcome == "imported") ++imported;
    else ++failed;
    std::size_t strays = 0;
    for (const auto& file : regularFiles(sandbox.path())) {
      if (file == backup) continue;
      // Files are judged by their path relative to the data root: the database file and anything
      // below pictures/ or replaced/ is allowed. A file elsewhere gives a path such as
      // "../escape3.jpg" and counts as a stray.
      const auto relative = file.lexically_relative(paths.root).string();
      const bool inside = relative == "vidaroradi.sqlite" || relative.starts_with("pictures/") ||
                          relative.starts_with("replaced/");
      if (!inside) ++strays;
    }
    if (std::filesystem::exists(absolute)) ++strays;
    // Long outcomes, such as one naming the 4 KB entry, are cut to 100 bytes for the figure.
    std::string shown = outcome.size() > 100 ? outcome.substr(0, 100) + "…" : outcome;
    report.figure(c.label, shown + (strays ? " — FILES OUTSIDE" : ""));
    if (strays) report.fail(c.label + ": " + std::to_string(strays) + " files outside the data");
    outside += strays;
  }
  report.figure("cases", std::to_string(cases.size()));
  report.figure("refused / imported / import failed",
                std::to_string(refused) + " / " + std::to_string(imported) + " / " +
                    std::to_string(failed));
  report.figure("files created outside the picture directory", std::to_string(outside));
  return report;
}

// Every case must be refused as invalid without memory growing past the limit, which goes both to
// BackupService and to the memory comparison.
Report zipBombCheck(std::uint64_t limit, int entries) {
  Report report("zip bombs");
  const std::string database = sampleDatabaseBytes();
  // Twice the unpack limit: at 16 MiB that is 32 MiB of zeros, which Deflate packs into a small
  // archive.
  const std::size_t big = static_cast<std::size_t>(limit) * 2;
  struct Case {
    std::string label;
    std::function<std::string()> make;
  };
  const std::vector<Case> cases = {
      {"false size (declared 100 bytes, holds twice the limit)",
       [&] {
         std::string bytes = makeZip({{"manifest.json", kManifest},
                                      {"database.sqlite", database},
                                      {"pictures/big.jpg", std::string(big, '\0')}});
         // Both headers now claim 100 bytes, while the stream unpacks to twice the limit.
         declareSize(bytes, "pictures/big.jpg", 100);
         return bytes;
       }},
      {"one entry of twice the limit",
       [&] {
         return makeZip({{"manifest.json", kManifest},
                         {"database.sqlite", database},
                         {"pictures/big.jpg", std::string(big, '\0')}});
       }},
      {"overlapping entries (" + std::to_string(entries) + " records on one stream)",
       [&] {
         // One real stream of an eighth of the limit (2 MiB at 16 MiB), followed by empty entries
         // whose records overlapEntries points at it.
         std::vector<ZipEntry> list = {{"pictures/0.jpg", std::string(limit / 8, '\0')}};
         for (int i = 1; i < entries; ++i) list.push_back({"pictures/" + std::to_string(i) + ".jpg", ""});
         list.push_back({"manifest.json", kManifest});
         list.push_back({"database.sqlite", database});
         std::string bytes = makeZip(list);
         overlapEntries(bytes);
         return bytes;
       }},
      {std::to_string(entries) + " entries together over the limit",
       [&] {
         // Sized so that no entry alone is large but all together reach twice the limit: 16 MiB /
         // 1024 × 2 + 1 = 32769 bytes each, 32 MiB plus 1 KiB in total.
         const std::size_t each = static_cast<std::size_t>(limit / static_cast<std::uint64_t>(entries)) * 2 + 1;
         std::vector<ZipEntry> list = {{"manifest.json", kManifest}, {"database.sqlite", database}};
         for (int i = 0; i < entries; ++i) {
           list.push_back({"pictures/" + std::to_string(i) + ".jpg", std::string(each, '\0')});
         }
         return makeZip(list);
       }},
  };
  int refused = 0;
  for (const auto& c : cases) {
    ScratchDir dir;
    const auto backup = dir.path() / "bomb.vidaroradi";
    writeBytes(backup, c.make());
    const auto rssFile = dir.path() / "rss";
    // Each read runs in a child process, given 300 s, so getrusage measures that read alone.
    ChildOutcome outcome = runInChild(
        [&] {
          rusage before{};
          ::getrusage(RUSAGE_SELF, &before);
          int code = 1;
          try {
            waitFor(BackupService(BackupService::systemNow, limit).read(backup));
          } catch (const InvalidBackupException& e) {
            // The exit status is 0 only for a refusal with reason invalid, 2 for a refusal with
            // another reason, and 1 when the read accepts the bomb.
            code = e.reason() == InvalidBackupException::invalid ? 0 : 2;
          }
          rusage after{};
          ::getrusage(RUSAGE_SELF, &after);
          // ru_maxrss is in kilobytes on Linux; the growth goes to a file because the child's
          // memory is gone once it exits.
          writeBytes(rssFile, std::to_string(after.ru_maxrss - before.ru_maxrss));
          return code;
        },
        std::chrono::seconds(300));
    const std::string peakKb = readBytes(rssFile);
    // An empty file shows as −1 MiB.
    const double peakMb = peakKb.empty() ? -1 : std::stod(peakKb) / 1024.0;
    const bool ok = outcome.exited && outcome.exitCode == 0;
    if (ok) ++refused;
    report.figure(c.label, std::string(ok ? "refused" : "NOT refused") + ", archive " +
                               formatDouble(static_cast<double>(readBytes(backup).size()) / 1024.0, 0) +
                               " KiB, peak memory growth " + formatDouble(peakMb, 1) + " MiB");
    if (!ok) report.fail(c.label + ": not refused as invalid");
    // The growth in KiB is scaled back to bytes and compared with the limit: 20000 KiB is about
    // 19.5 MiB, above a 16 MiB limit, so the case fails.
    if (peakMb * 1024 * 1024 > static_cast<double>(limit)) {
      report.fail(c.label + ": peak memory above the limit");
    }
  }
  report.figure("unpack limit (MiB)", formatDouble(static_cast<double>(limit) / 1048576.0, 0));
  report.figure("refused", std::to_string(refused) + " of " + std::to_string(cases.size()));
  return report;
}

std::vector<std::pair<std::string, std::string>> craftedBackups() {
  const auto manifest = [](bool encrypted) {
    return "{\"app\":\"vidaroradi\",\"format\":1,\"schemaVersion\":2,"
           "\"createdAt\":\"2025-03-05T13:07:09.123Z\",\"encrypted\":" +
           std::string(encrypted ? "true" : "false") + "}";
  };
  const auto backup = [&](bool encrypted, const std::string& database) {
    return makeZip({{"manifest.json", manifest(encrypted)}, {"database.sqlite", database}});
  };
  // The fixed seed makes the random cases hold the same bytes on every run, drawn in case order.
  std::mt19937 random(14);
  const auto noise = [&](std::size_t size) {
    std::string bytes(size, '\0');
    for (auto& byte : bytes) byte = static_cast<char>(random());
    return bytes;
  };
  const std::string plain = sampleDatabaseBytes();
  const std::string encrypted = sampleDatabaseBytes(std::string("geheim"));

  std::vector<std::pair<std::string, std::string>> cases;
  std::vector<HostileKind> kinds = allHostileKinds();
  // Each kind from both lists yields one case, named by its kind, with the hostile database inside
  // a plain backup.
  for (HostileKind kind : allHostileValueKinds()) kinds.push_back(kind);
  for (HostileKind kind : kinds) {
    ScratchDir dir;
    createHostileDatabase(dir.path() / "hostile.sqlite", kind);
    cases.emplace_back(hostileKindName(kind), backup(false, readBytes(dir.path() / "hostile.sqlite")));
  }
  {
    // A database of ours without data: it would replace everything with nothing.
    ScratchDir dir;
    // Creating and dropping a table makes SQLite write the file, so it is a valid database with no
    // table left in it rather than an empty file.
    Connection::open((dir.path() / "new.sqlite").string())
        .exec("CREATE TABLE \"t\" (\"x\"); DROP TABLE \"t\";");
    cases.emplace_back("database without tables", backup(false, readBytes(dir.path() / "new.sqlite")));
  }
  cases.emplace_back("empty database entry", backup(false, ""));
  cases.emplace_back("empty database entry marked encrypted", backup(true, ""));
  cases.emplace_back("random bytes marked plain", backup(false, noise(5000)));
  cases.emplace_back("random pages marked plain", backup(false, noise(4096)));
  cases.emplace_back("random bytes marked encrypted, no whole page", backup(true, noise(1500)));
  // Each marking is paired with contents that do not fit it: a plain database under "encrypted",
  // an encrypted one under "plain".
  cases.emplace_back("plain database marked encrypted", backup(true, plain));
  cases.emplace_back("encrypted database marked plain", backup(false, encrypted));
  cases.emplace_back("plain database cut in half", backup(false, plain.substr(0, plain.size() / 2)));
  cases.emplace_back("plain header only", backup(false, plain.substr(0, 100)));
  {
    // libzip writes no name twice: the second one is renamed in the bytes.
    std::string twice = makeZip(
        {{"manifest.json", manifest(false)}, {"database.sqlite", plain}, {"database.sqlitX", ""}});
    // "database.sqlitX" has the length of "database.sqlite", so the patch yields two entries with
    // the same name without moving any offset.
    patchAll(twice, "database.sqlitX", "database.sqlite");
    cases.emplace_back("two database entries", twice);
  }
  return cases;
}

Report hostileBackupCheck() {
  Report report("hostile backups");
  int accepted = 0, changed = 0, cases = 0;
  for (const auto& [name, bytes] : craftedBackups()) {
    ++cases;
    ScratchDir sandbox;
    const AppPaths paths{sandbox.path() / "data"};
    std::filesystem::create_directories(paths.pictures());
    // Each case starts from fresh data with its own rows and one picture; the row dump taken here
    // is the measure of unchanged.
    createSampleDatabase(paths.databaseFile(), std::nullopt, "Kanarienvogel");
    writeBytes(paths.pictures() / "a.jpg", "\xff\xd8\xff a picture");
    const std::string rowsBefore = dumpRows(paths.databaseFile(), std::nullopt);

    writeBytes(sandbox.path() / "backup.vidaroradi", bytes);
    const std::string outcome = importBackup(sandbox.path() / "backup.vidaroradi", paths);
    std::string shown = outcome;
    // Newlines in an error text become spaces so that the figure stays one line.
    std::replace(shown.begin(), shown.end(), '\n', ' ');
    report.figure(name, shown);
    if (outcome == "imported") {
      ++accepted;
      report.fail(name + ": accepted");
    }
    std::string rowsAfter;
    try {
      // If the database no longer reads, the error text takes the dump's place and cannot equal
      // the dump from before.
      rowsAfter = dumpRows(paths.databaseFile(), std::nullopt);
    } catch (const std::exception& e) {
      rowsAfter = e.what();
    }
    const bool same = rowsAfter == rowsBefore &&
                      readBytes(paths.pictures() / "a.jpg") == "\xff\xd8\xff a picture" &&
                      !std::filesystem::exists(paths.root / "import.partial") &&
                      !std::filesystem::exists(paths.root / "import.ready");
    if (!same) {
      ++changed;
      report.fail(name + ": the data changed");
    }
  }
  report.figure("cases", std::to_string(cases));
  report.figure("accepted", std::to_string(accepted));
  report.figure("data changed", std::to_string(changed));
  return report;
}

namespace {

// A photo-like image (PNG): smooth colour fields with grain, different for every seed, so
// that its JPEG has the size of a real picture and no two pictures share a digest.
std::string generatedImage(int seed) {
  constexpr int width = 640, height = 480;
  std::unique_ptr<GdkPixbuf, decltype(&g_object_unref)> pixbuf(
      gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height), g_object_unref);
  if (!pixbuf) throw std::runtime_error("cannot create an image");
  const int stride = gdk_pixbuf_get_rowstride(pixbuf.get());
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf.get());
  std::mt19937 random(static_cast<unsigned>(seed));
  std::uniform_int_distribution<int> grain(-12, 12);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Rows are addressed by the rowstride, which can be wider than 3 × 640 bytes.
      guchar* pixel = pixels + y * stride + x * 3;
      // Each channel is a gradient shifted by the seed, plus grain from −12 to 12, clamped to
      // 0–255. For seed 1 the red at x = 100 is (100 × 2 / 5 + 37) % 256 = 77 before grain.
      pixel[0] = static_cast<guchar>(std::clamp((x * (seed % 7 + 1) / 5 + seed * 37) % 256 + grain(random), 0, 255));
      pixel[1] = static_cast<guchar>(std::clamp((y * (seed % 5 + 1) / 4 + seed * 11) % 256 + grain(random), 0, 255));
      pixel[2] = static_cast<guchar>(std::clamp(((x + y) / 3 + seed * 53) % 256 + grain(random), 0, 255));
    }
  }
  gchar* buffer = nullptr;
  gsize size = 0;
  GError* error = nullptr;
  // Encoded as PNG; the buffer gdk_pixbuf_save_to_buffer allocates is copied and then freed with
  // g_free.
  if (!gdk_pixbuf_save_to_buffer(pixbuf.get(), &buffer, &size, "png", &error, nullptr)) {
    std::string message = error ? error->message : "unknown error";
    g_clear_error(&error);
    throw std::runtime_error("cannot encode an image: " + message);
  }
  std::string bytes(buffer, size);
  g_free(buffer);
  return bytes;
}

// The lines of a row dump that differ (a missing or extra line counts once).
int differingLines(const std::string& before, const std::string& after) {
  std::istringstream a(before), b(after);
  int differences = 0;
  // Lines are compared by position: "a\nb\nc" against "a\nx" differs in two lines, b against x and
  // c against nothing. One inserted line therefore counts every line after it.
  for (std::string x, y;;) {
    const bool moreA = static_cast<bool>(std::getline(a, x));
    const bool moreB = static_cast<bool>(std::getline(b, y));
    if (!moreA && !moreB) break;
    if (moreA != moreB || x != y) ++differences;
    x.clear();
    y.clear();
  }
  return differences;
}

// Rows in a row dump: every line but the version and the table headers.
std::size_t rowCount(const std::string& dump) {
  std::istringstream lines(dump);
  std::size_t rows = 0;
  for (std::string line; std::getline(lines, line);) {
    // A dump of "user_version=N", "[t]", "1|x" and "2|y" counts 2 rows.
    if (!line.starts_with("[") && !line.starts_with("user_version=")) ++rows;
  }
  return rows;
}

// The pictures the students of the plain database refer to.
std::vector<std::string> referencedPictures(const std::filesystem::path& databaseFile) {
  // The file is opened with no key and closed before the names are returned.
  auto database = waitFor(openDatabaseFile(databaseFile, std::nullopt));
  auto names = waitFor(database->read([](ReadContext& context) {
    std::vector<std::string> result;
    for (const auto& student : context.select<Student>("WHERE \"picture\" IS NOT NULL")) {
      result.push_back(*student.picture);
    }
    return result;
  }));
  waitFor(database->close());
  return names;
}

std::map<std::string, std::string> pictureDigests(const std::filesystem::path& directory) {
  std::map<std::string, std::string> digests;
  // A missing picture directory gives an empty map, so data without pictures compare as zero
  // pictures.
  if (!std::filesystem::is_directory(directory)) return digests;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    digests[entry.path().filename().string()] = sha256(readBytes(entry.path()));
  }
  return digests;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// Returns how many students got a picture; every picture is stored before any row changes.
int giveStudentsPictures(const AppPaths& paths, int count) {
  auto database = waitFor(openDatabaseFile(paths.databaseFile(), std::nullopt));
  std::exception_ptr failure;
  int given = 0;
  try {
    // Ids come in ascending order, so a count of 5 picks the five lowest ids.
    auto ids = waitFor(database->read([](ReadContext& context) {
      std::vector<std::int64_t> result;
      for (const auto& student : context.select<Student>("ORDER BY \"id\"")) {
        result.push_back(student.id);
      }
      return result;
    }));
    // A negative count gives every student a picture, and a count above the number of students
    // changes nothing.
    if (count >= 0 && ids.size() > static_cast<std::size_t>(count)) ids.resize(static_cast<std::size_t>(count));
    PictureStore store(paths.pictures());
    std::vector<std::pair<std::int64_t, std::string>> names;
    for (const std::int64_t id : ids) {
      // Each image is seeded by its student's id, so a student gets the same picture on every run;
      // the store's returned name is what the row keeps.
      names.emplace_back(id, waitFor(store.import(generatedImage(static_cast<int>(id)))));
    }
    // All rows are updated in one write, after every picture is stored.
    waitFor(database->write([&names](WriteContext& context) {
      for (const auto& [id, name] : names) {
        context.updateById(id, StudentPatch{.picture = std::optional<std::string>(name)});
      }
    }));
    given = static_cast<int>(names.size());
  } catch (...) {
    failure = std::current_exception();
  }
  // The database is closed whether or not a step threw, and a caught exception is rethrown only
  // after that.
  waitFor(database->close());
  if (failure) std::rethrow_exception(failure);
  return given;
}

void smallRoundTripData(const AppPaths& paths) {
  std::filesystem::create_directories(paths.root);
  createSampleDatabase(paths.databaseFile(), std::nullopt);
  giveStudentsPictures(paths, 5);
}

// fill runs on the "from" root; "to" is not created here and first gets data through the import.
Report backupRoundTripCheck(const RoundTripData& fill) {
  Report report("backup round trip");
  ScratchDir sandbox;
  const AppPaths from{sandbox.path() / "from"};
  const AppPaths to{sandbox.path() / "to"};
  fill(from);
  // The source's row dump, picture digests and referenced names are taken before the export and
  // compared with the target afterwards.
  const std::string rowsBefore = dumpRows(from.databaseFile(), std::nullopt);
  const std::map<std::string, std::string> picturesBefore = pictureDigests(from.pictures());
  const std::vector<std::string> referenced = referencedPictures(from.databaseFile());
  report.figure("rows", std::to_string(rowCount(rowsBefore)));
  report.figure("database (KiB)",
                formatDouble(static_cast<double>(std::filesystem::file_size(from.databaseFile())) / 1024.0, 0));
  report.figure("pictures", std::to_string(picturesBefore.size()) + " (" +
                                std::to_string(referenced.size()) + " referred to by students)");
  // Without a student that has a picture, the picture comparisons below would prove nothing, so
  // the data set itself fails.
  if (referenced.empty()) report.fail("the data hold no student with a picture");

  const auto backup = sandbox.path() / "round.vidaroradi";
  auto start = std::chrono::steady_clock::now();
  {
    // The export goes through a session built on the source, and that session is closed within
    // this block before the import starts.
    DatabaseSession session(from);
    waitFor(session.build());
    waitFor(BackupService().exportBackup(session.database(), from, backup));
    waitFor(session.close());
  }
  report.figure("export (s)", formatDouble(secondsSince(start), 2));
  report.figure("backup (KiB)",
                formatDouble(static_cast<double>(std::filesystem::file_size(backup)) / 1024.0, 0));
  start = std::chrono::steady_clock::now();
  const std::string outcome = importBackup(backup, to);
  report.figure("read and install (s)", formatDouble(secondsSince(start), 2));
  report.figure("import", outcome);
  if (outcome != "imported") {
    report.fail("the import failed: " + outcome);
    // A failed import ends the check here, because the comparisons below need the target's
    // database.
    return report;
  }

  const std::string rowsAfter = dumpRows(to.databaseFile(), std::nullopt);
  const int differences = differingLines(rowsBefore, rowsAfter);
  report.figure("row differences", std::to_string(differences));
  if (differences) report.fail(std::to_string(differences) + " rows differ");
  // Both dumps must begin with the line "user_version=N" for the current schema version N, newline
  // included, so "user_version=20" cannot pass for 2.
  const std::string version = "user_version=" + std::to_string(AppDatabase::schemaVersion) + "\n";
  const bool versionKept = rowsBefore.starts_with(version) && rowsAfter.starts_with(version);
  report.figure("user_version kept", versionKept ? "yes" : "no");
  if (!versionKept) report.fail("user_version not kept");

  const std::map<std::string, std::string> picturesAfter = pictureDigests(to.pictures());
  int pictureDifferences = 0;
  // Pictures are compared both ways: a missing or changed picture counts in this loop, an extra
  // one in the next.
  for (const auto& [name, digest] : picturesBefore) {
    const auto found = picturesAfter.find(name);
    if (found == picturesAfter.end() || found->second != digest) ++pictureDifferences;
  }
  for (const auto& [name, digest] : picturesAfter) {
    if (!picturesBefore.contains(name)) ++pictureDifferences;
  }
  report.figure("picture digest differences", std::to_string(pictureDifferences));
  if (pictureDifferences) report.fail(std::to_string(pictureDifferences) + " pictures differ after the round trip");
  int missing = 0;
  // Every picture name a restored student refers to must exist in the restored picture directory.
  for (const auto& name : referencedPictures(to.databaseFile())) {
    if (!picturesAfter.contains(name)) ++missing;
  }
  report.figure("pictures referred to but missing", std::to_string(missing));
  if (missing) report.fail(std::to_string(missing) + " students refer to a missing picture");
  return report;
}

namespace {

// "refused (…)" or "imported": read, the wrong password, the right one, then the install.
std::string importEncrypted(const std::filesystem::path& backup, const AppPaths& paths,
                            const std::string& password) {
  // Early results: "not marked encrypted" when the manifest lacks the flag, "opened with a wrong
  // password" when "falsch" unlocks it, and "installed without its password" when the still-locked
  // contents install.
  BackupService service;
  BackupContents contents;
  try {
    contents = waitFor(service.read(backup));
  } catch (const InvalidBackupException&) {
    return "refused (read)";
  }
  if (!contents.manifest.encrypted) return "not marked encrypted";
  try {
    (void)waitFor(service.unlock(contents, "falsch"));
    return "opened with a wrong password";
  } catch (const WrongPasswordException&) {
  } catch (const InvalidBackupException&) {
  }
  DatabaseSession session(paths);
  try {
    waitFor(session.build());
  } catch (...) {
  }
  // Without its password no encrypted backup is installed, whatever the caller does.
  try {
    waitFor(session.replaceData(
        [&](const AppPaths& target) { return service.install(contents, target); }));
    // The locked contents were installed, so the session is closed before reporting that.
    waitFor(session.close());
    return "installed without its password";
  } catch (const std::exception&) {
  }
  // An empty outcome after the unlock means the password opened the contents and the install can
  // run.
  std::string outcome;
  try {
    contents = waitFor(service.unlock(contents, password));
  } catch (const WrongPasswordException&) {
    outcome = "refused (wrong password)";
  } catch (const InvalidBackupException&) {
    outcome = "refused (invalid)";
  }
  if (outcome.empty()) {
    outcome = "imported";
    try {
      waitFor(session.replaceData(
          [&](const AppPaths& target) { return service.install(contents, target); }));
    } catch (const std::exception& e) {
      outcome = std::string("import failed: ") + e.what();
    }
  }
  waitFor(session.close());
  return outcome;
}

std::string encryptedDatabaseBytes(const std::string& key, const std::function<void(Connection&)>& change) {
  ScratchDir dir;
  createSampleDatabase(dir.path() / "d.sqlite", key);
  {
    // The connection lives only in this block, which ends before the file's bytes are read.
    Connection connection = Connection::open((dir.path() / "d.sqlite").string());
    // The key is set first, then the page size, and only then does `change` run its statements on
    // the keyed database.
    connection.exec("PRAGMA key = " + quoteKey(key));
    connection.exec("PRAGMA cipher_page_size = 1024");
    change(connection);
  }
  return readBytes(dir.path() / "d.sqlite");
}

}  // namespace

Report encryptedBackupCheck() {
  Report report("encrypted backups");
  const std::string password = "Kreide";
  const auto manifest = "{\"app\":\"vidaroradi\",\"format\":1,\"schemaVersion\":2,"
                        "\"createdAt\":\"2025-03-05T13:07:09.123Z\",\"encrypted\":true}";
  const auto backup = [&](const std::string& database) {
    return makeZip({{"manifest.json", manifest}, {"database.sqlite", database}});
  };
  std::mt19937 random(34);
  // The fixed seed gives the same 8 KiB of noise on every run.
  std::string noise(8192, '\0');
  for (auto& byte : noise) byte = static_cast<char>(random());

  std::vector<std::pair<std::string, std::string>> cases;
  cases.emplace_back("8 KiB of random bytes", backup(noise));
  cases.emplace_back("8 KiB of zeros", backup(std::string(8192, '\0')));
  cases.emplace_back("a database with a key nobody knows",
                     backup(sampleDatabaseBytes(std::string("unbekannt"))));
  // Hostile databases are written under the real password, so only their contents, not the key,
  // have to stop them.
  for (HostileKind kind : allHostileKinds()) {
    ScratchDir dir;
    createHostileDatabase(dir.path() / "hostile.sqlite", kind, password);
    cases.emplace_back(hostileKindName(kind) + " under the password",
                       backup(readBytes(dir.path() / "hostile.sqlite")));
  }
  cases.emplace_back("a database without data under the password",
                     backup(encryptedDatabaseBytes(password, [](Connection& c) {
                       c.exec("PRAGMA user_version = 0");
                     })));
  const std::string good = "the good backup, after a wrong password";
  // The one good case: the sample database encrypted with the password, recognised by its name
  // below.
  cases.emplace_back(good, backup(sampleDatabaseBytes(password)));

  int accepted = 0, changed = 0;
  for (const auto& [name, bytes] : cases) {
    ScratchDir sandbox;
    const AppPaths paths{sandbox.path() / "data"};
    std::filesystem::create_directories(paths.pictures());
    createSampleDatabase(paths.databaseFile(), std::nullopt, "Kanarienvogel");
    writeBytes(paths.pictures() / "a.jpg", "\xff\xd8\xff a picture");
    const std::string rowsBefore = dumpRows(paths.databaseFile(), std::nullopt);
    writeBytes(sandbox.path() / "backup.vidaroradi", bytes);

    const std::string outcome = importEncrypted(sandbox.path() / "backup.vidaroradi", paths, password);
    report.figure(name, outcome);
    // The good backup must import and then open with the password; its data are expected to
    // change, so the unchanged check is skipped for it.
    if (name == good) {
      if (outcome != "imported") report.fail(name + ": " + outcome);
      if (!opensWith(paths.databaseFile(), password)) report.fail(name + ": does not open afterwards");
      continue;
    }
    // A bad case fails when imported or when the early steps report "installed…" or "opened…"; any
    // other outcome passes.
    if (outcome == "imported" || outcome.starts_with("installed") || outcome.starts_with("opened")) {
      ++accepted;
      report.fail(name + ": " + outcome);
    }
    std::string rowsAfter;
    try {
      rowsAfter = dumpRows(paths.databaseFile(), std::nullopt);
    } catch (const std::exception& e) {
      rowsAfter = e.what();
    }
    // A "replaced" directory in the data root also counts as a change here, unlike in
    // hostileBackupCheck.
    const bool same = rowsAfter == rowsBefore &&
                      readBytes(paths.pictures() / "a.jpg") == "\xff\xd8\xff a picture" &&
                      !std::filesystem::exists(paths.root / "replaced") &&
                      !std::filesystem::exists(paths.root / "import.partial") &&
                      !std::filesystem::exists(paths.root / "import.ready");
    if (!same) {
      ++changed;
      report.fail(name + ": the data changed");
    }
  }
  report.figure("cases", std::to_string(cases.size()));
  report.figure("bad ones accepted", std::to_string(accepted));
  report.figure("data changed", std::to_string(changed));
  return report;
}

}  // namespace vidaroradi::reliability
