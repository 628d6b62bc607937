#include "data/backup/zip_archive.h"

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <system_error>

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

// Adds the data under the name as a regular file with the permission bits 644 and `modified`
// as its time, deflated or stored. The archive owns the data afterwards, also on failure.
void addEntry(zip_t* archive, const std::string& name, zip_source_t* data, bool compressed,
              std::time_t modified) {
  constexpr zip_uint32_t regularFile0644 = (S_IFREG | 0644) << 16;
  const zip_int64_t index = zip_file_add(archive, name.c_str(), data, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    zip_source_free(data);
    failWriting(archive, name);
  }
  const auto at = static_cast<zip_uint64_t>(index);
  if (zip_set_file_compression(archive, at, compressed ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                               compressed ? kDeflateLevel : 0) != 0 ||
      zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_UNIX, regularFile0644) != 0 ||
      zip_file_set_mtime(archive, at, modified, 0) != 0) {
    failWriting(archive, name);
  }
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

  for (const auto& entry : entries) {
    zip_source_t* data =
        zip_source_buffer(archive.get(), entry.bytes.data(), entry.bytes.size(), 0);
    if (!data) failWriting(archive.get(), entry.name);
    addEntry(archive.get(), entry.name, data, entry.compressed, modified);
  }
  if (zip_close(archive.get()) != 0) failWriting(archive.get(), "encoding");
  archive.release();  // zip_close freed it
  return sourceBytes(memory.get());
}

void writeZipFile(const std::filesystem::path& target,
                  const std::vector<ZipFileEntryToWrite>& entries, std::time_t modified,
                  const std::function<void()>& betweenSteps) {
  int code = 0;
  Archive archive(zip_open(target.c_str(), ZIP_CREATE | ZIP_EXCL, &code));
  if (!archive) {
    ZipError error;
    zip_error_set(error.get(), code, errno);
    throw std::runtime_error("Cannot create the archive " + target.string() + ": " + error.text());
  }
  for (const auto& entry : entries) {
    zip_source_t* data =
        entry.file.empty()
            ? zip_source_buffer(archive.get(), entry.bytes.data(), entry.bytes.size(), 0)
            : zip_source_file(archive.get(), entry.file.c_str(), 0, -1);
    if (!data) failWriting(archive.get(), entry.name);
    addEntry(archive.get(), entry.name, data, entry.compressed, modified);
  }
  std::function<void()> step = betweenSteps;  // a copy the C callback may point to
  if (step) {
    // libzip reports its progress after each buffer it writes while closing; a precision of
    // 0 reports every one.
    zip_register_progress_callback_with_state(
        archive.get(), 0.0,
        [](zip_t*, double, void* data) {
          try {
            (*static_cast<std::function<void()>*>(data))();
          } catch (...) {
            // Nothing may cross libzip's C frames; a step that cannot wait goes on at once.
          }
        },
        nullptr, &step);
  }
  if (zip_close(archive.get()) != 0) {
    zip_error_t* error = zip_get_error(archive.get());
    const int system = zip_error_system_type(error) == ZIP_ET_SYS ? zip_error_code_system(error) : 0;
    const std::string text = zip_error_strerror(error);
    // zip_close leaves the archive open on failure, and discarding it writes nothing.
    archive.reset();
    std::error_code ignored;
    std::filesystem::remove(target, ignored);
    if (system != 0) {
      throw std::system_error(system, std::generic_category(), "Cannot write the archive");
    }
    throw std::runtime_error("Cannot write the archive: " + text);
  }
  archive.release();  // zip_close freed it
}

ZipReader::ZipReader(const std::filesystem::path& file) {
  int code = 0;
  archive_ = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!archive_) {
    ZipError error;
    zip_error_set(error.get(), code, errno);
    throw ZipFormatError("Not a valid archive: " + error.text());
  }
  const zip_int64_t count = zip_get_num_entries(archive_, 0);
  entries_.reserve(static_cast<std::size_t>(std::max<zip_int64_t>(count, 0)));
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_, static_cast<zip_uint64_t>(i), 0, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_NAME) || !(stat.valid & ZIP_STAT_SIZE)) {
      zip_discard(archive_);
      throw ZipFormatError("Damaged archive entry");
    }
    ZipEntryInfo entry{.name = stat.name,
                       .index = static_cast<std::uint64_t>(i),
                       .size = stat.size,
                       .isDirectory = false};
    entry.isDirectory = entry.name.ends_with('/');
    entries_.push_back(std::move(entry));
  }
}

ZipReader::~ZipReader() { zip_discard(archive_); }

void ZipReader::unpack(const ZipEntryInfo& entry,
                       const std::function<void(std::string_view chunk)>& sink) const {
  std::unique_ptr<zip_file_t, FileClose> file(zip_fopen_index(archive_, entry.index, 0));
  if (!file) throw ZipFormatError("Cannot open " + entry.name + ": " + zip_strerror(archive_));
  // A chunk one byte longer than what may still come: more than declared is damage, and
  // nothing past the declared size is handed on.
  std::string chunk(std::size_t{1} << 16, '\0');
  std::uint64_t filled = 0;
  for (;;) {
    const std::uint64_t room = std::min<std::uint64_t>(chunk.size(), entry.size - filled + 1);
    const zip_int64_t read = zip_fread(file.get(), chunk.data(), room);
    if (read < 0) {
      throw ZipFormatError("Damaged entry " + entry.name + ": " + zip_file_strerror(file.get()));
    }
    if (read == 0) break;
    filled += static_cast<std::uint64_t>(read);
    if (filled > entry.size) throw ZipFormatError("Entry larger than declared");
    sink(std::string_view(chunk.data(), static_cast<std::size_t>(read)));
  }
  if (filled != entry.size) throw ZipFormatError("Entry shorter than declared");
}

std::string ZipReader::unpackToString(const ZipEntryInfo& entry) const {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(entry.size));
  unpack(entry, [&bytes](std::string_view chunk) { bytes.append(chunk); });
  return bytes;
}

}  // namespace vidaroradi::data
