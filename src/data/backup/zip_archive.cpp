#include "data/backup/zip_archive.h"

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <memory>

namespace vidaroradi::data {

namespace {

class ZipError {
 public:
  ZipError() { zip_error_init(&error_); }
  ~ZipError() { zip_error_fini(&error_); }
  ZipError(const ZipError&) = delete;
  ZipError& operator=(const ZipError&) = delete;
  zip_error_t* get() { return &error_; }
  std::string text() { return zip_error_strerror(&error_); }

 private:
  zip_error_t error_;
};

struct SourceFree {
  void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using Source = std::unique_ptr<zip_source_t, SourceFree>;

struct ArchiveDiscard {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveDiscard>;

struct FileClose {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

[[noreturn]] void failWriting(zip_t* archive, const std::string& what) {
  throw std::runtime_error("Cannot build the archive (" + what + "): " + zip_strerror(archive));
}

// The bytes the in-memory source holds after the archive was written into it, copied once.
std::string sourceBytes(zip_source_t* source) {
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_source_stat(source, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
      zip_source_open(source) != 0) {
    throw std::runtime_error("Cannot read the built archive");
  }
  std::string bytes(static_cast<std::size_t>(stat.size), '\0');
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const zip_int64_t count = zip_source_read(source, bytes.data() + filled, bytes.size() - filled);
    if (count <= 0) {
      zip_source_close(source);
      throw std::runtime_error("Cannot read the built archive");
    }
    filled += static_cast<std::size_t>(count);
  }
  zip_source_close(source);
  return bytes;
}

}  // namespace

std::string writeZip(const std::vector<ZipEntryToWrite>& entries, std::time_t modified) {
  ZipError error;
  Source memory(zip_source_buffer_create(nullptr, 0, 0, error.get()));
  if (!memory) throw std::runtime_error("Cannot build the archive: " + error.text());
  Archive archive(zip_open_from_source(memory.get(), ZIP_TRUNCATE, error.get()));
  if (!archive) throw std::runtime_error("Cannot build the archive: " + error.text());
  // The archive owns the source now; the extra reference keeps it for reading afterwards.
  zip_source_keep(memory.get());

  constexpr zip_uint32_t regularFile0644 = (S_IFREG | 0644) << 16;
  for (const auto& entry : entries) {
    zip_source_t* data =
        zip_source_buffer(archive.get(), entry.bytes.data(), entry.bytes.size(), 0);
    if (!data) failWriting(archive.get(), entry.name);
    const zip_int64_t index =
        zip_file_add(archive.get(), entry.name.c_str(), data, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(data);
      failWriting(archive.get(), entry.name);
    }
    const auto at = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(archive.get(), at,
                                 entry.compressed ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                 entry.compressed ? kDeflateLevel : 0) != 0 ||
        zip_file_set_external_attributes(archive.get(), at, 0, ZIP_OPSYS_UNIX, regularFile0644) !=
            0 ||
        zip_file_set_mtime(archive.get(), at, modified, 0) != 0) {
      failWriting(archive.get(), entry.name);
    }
  }
  if (zip_close(archive.get()) != 0) failWriting(archive.get(), "encoding");
  archive.release();  // zip_close freed it
  return sourceBytes(memory.get());
}

std::vector<ZipEntry> readZip(std::string_view bytes, std::uint64_t limit) {
  ZipError error;
  Source source(zip_source_buffer_create(bytes.data(), bytes.size(), 0, error.get()));
  if (!source) throw ZipFormatError("Cannot read the archive: " + error.text());
  Archive archive(zip_open_from_source(source.get(), ZIP_RDONLY | ZIP_CHECKCONS, error.get()));
  if (!archive) throw ZipFormatError("Not a valid archive: " + error.text());
  source.release();  // owned by the archive now

  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  std::vector<ZipEntry> entries;
  std::vector<zip_stat_t> stats(static_cast<std::size_t>(std::max<zip_int64_t>(count, 0)));
  // The declared sizes first, so a bomb is refused before anything is unpacked.
  std::uint64_t declared = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t& stat = stats[static_cast<std::size_t>(i)];
    zip_stat_init(&stat);
    if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), 0, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_NAME) || !(stat.valid & ZIP_STAT_SIZE)) {
      throw ZipFormatError("Damaged archive entry");
    }
    declared += stat.size;
    if (stat.size > limit || declared > limit) throw ZipFormatError("Archive too large");
  }

  for (zip_int64_t i = 0; i < count; ++i) {
    const zip_stat_t& stat = stats[static_cast<std::size_t>(i)];
    ZipEntry entry;
    entry.name = stat.name;
    entry.isDirectory = entry.name.ends_with('/');
    if (!entry.isDirectory) {
      std::unique_ptr<zip_file_t, FileClose> file(
          zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(i), 0));
      if (!file)
        throw ZipFormatError("Cannot open " + entry.name + ": " + zip_strerror(archive.get()));
      // Read up to one byte past the declared size: more than declared is damage, and the
      // memory used never exceeds what the limit allowed.
      entry.bytes.resize(static_cast<std::size_t>(stat.size) + 1);
      std::size_t filled = 0;
      for (;;) {
        const zip_int64_t read =
            zip_fread(file.get(), entry.bytes.data() + filled, entry.bytes.size() - filled);
        if (read < 0) {
          throw ZipFormatError("Damaged entry " + entry.name + ": " +
                               zip_file_strerror(file.get()));
        }
        if (read == 0) break;
        filled += static_cast<std::size_t>(read);
        if (filled == entry.bytes.size()) throw ZipFormatError("Entry larger than declared");
      }
      if (filled != stat.size) throw ZipFormatError("Entry shorter than declared");
      entry.bytes.resize(filled);
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace vidaroradi::data
