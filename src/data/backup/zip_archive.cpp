/*
 * Builds ZIP archives through the lazily loaded libzip table and reads them back entry by entry.
 * writeZip encodes into a growing in-memory buffer source and copies the finished bytes out.
 * writeZipFile writes to a new file with entries taken from memory, whole files or a lazily opened
 * descriptor, and removes the target on failure. Both hand each entry to addEntry, which fixes its
 * name, compression, Unix mode and time. ZipReader lists every entry's name and declared size up
 * front, then unpacks one entry at a time through a fixed 64 KiB buffer, checking its length
 * against that size.
 */
#include "data/backup/zip_archive.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <system_error>

#include "data/backup/zip_functions.h"

namespace vidaroradi::data {

namespace {

// Holds a zip_error_t for the lifetime of one call, initialised and finalised around it, so error
// text can be read before the call throws.
class ZipError {
 public:
  ZipError() { libzip().errorInit(&error_); }
  ~ZipError() { libzip().errorFini(&error_); }
  ZipError(const ZipError&) = delete;
  ZipError& operator=(const ZipError&) = delete;
  zip_error_t* get() { return &error_; }
  std::string text() { return libzip().errorStrerror(&error_); }

 private:
  zip_error_t error_;
};

// Deleter for sources libzip has not taken over; sourceFree only drops a reference, which matters
// once sourceKeep has added one.
struct SourceFree {
  void operator()(zip_source_t* source) const { libzip().sourceFree(source); }
};
using Source = std::unique_ptr<zip_source_t, SourceFree>;

// discard frees the archive without writing anything, so an Archive going out of scope during an
// exception leaves no partial output of its own.
struct ArchiveDiscard {
  void operator()(zip_t* archive) const { libzip().discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveDiscard>;

// A source that opens its file only when libzip starts reading it and closes it right after,
// so that thousands of pictures never hold thousands of descriptors at once.
struct OpenedSource {
  // Called on ZIP_SOURCE_OPEN and, when no descriptor is held, once more for a ZIP_SOURCE_STAT
  // probe.
  std::function<FileDescriptor()> open;
  // Present only between ZIP_SOURCE_OPEN and ZIP_SOURCE_CLOSE; READ without it is an internal
  // error.
  std::optional<FileDescriptor> fd;
  // Filled by failWith and handed back to libzip on ZIP_SOURCE_ERROR; finalised only on
  // ZIP_SOURCE_FREE.
  zip_error_t error;
};

// Records the error for the later ZIP_SOURCE_ERROR query and returns -1, the value libzip takes as
// failure from any command.
zip_int64_t failWith(OpenedSource& source, int zipError, int systemError) {
  libzip().errorSet(&source.error, zipError, systemError);
  return -1;
}

zip_int64_t openedSourceCallback(void* state, void* data, zip_uint64_t length,
                                 zip_source_cmd_t command) {
  auto& source = *static_cast<OpenedSource*>(state);
  switch (command) {
    case ZIP_SOURCE_OPEN:
      try {
        // A std::system_error keeps its errno value for libzip's message; any other exception is
        // reported as EIO.
        source.fd.emplace(source.open());
      } catch (const std::system_error& e) {
        return failWith(source, ZIP_ER_OPEN, e.code().value());
      } catch (...) {
        return failWith(source, ZIP_ER_OPEN, EIO);
      }
      return 0;
    case ZIP_SOURCE_READ: {
      if (!source.fd) return failWith(source, ZIP_ER_INTERNAL, 0);
      for (;;) {
        // Returns short counts as they come, and 0 at end of file, which libzip takes as the end
        // of the data; only EINTR is retried.
        const ssize_t count = ::read(source.fd->get(), data, length);
        if (count >= 0) return count;
        if (errno != EINTR) return failWith(source, ZIP_ER_READ, errno);
      }
    }
    case ZIP_SOURCE_CLOSE:
      source.fd.reset();
      return 0;
    case ZIP_SOURCE_STAT: {
      // libzip passes the buffer size in `length`; anything smaller than a zip_stat_t cannot be
      // filled.
      if (length < sizeof(zip_stat_t)) return failWith(source, ZIP_ER_INVAL, 0);
      auto* stat = static_cast<zip_stat_t*>(data);
      libzip().statInit(stat);
      // The size, when the file can be looked at now; otherwise it is counted while written.
      try {
        // dup gives an independent descriptor to fstat; before OPEN the file is opened just for
        // this probe. Either way `probe` closes it at the end of the block, and a failed dup (-1)
        // or open simply leaves the size unknown.
        FileDescriptor probe = source.fd ? FileDescriptor(::dup(source.fd->get())) : source.open();
        struct stat info {};
        if (probe.get() >= 0 && ::fstat(probe.get(), &info) == 0) {
          stat->size = static_cast<zip_uint64_t>(info.st_size);
          stat->valid |= ZIP_STAT_SIZE;
        }
      } catch (...) {
      }
      // Success even without a size: libzip then learns the size from the bytes read.
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      return libzip().errorToData(&source.error, data, length);
    case ZIP_SOURCE_FREE:
      // The last command libzip sends; the state deletes itself, so nothing may touch `source`
      // afterwards.
      libzip().errorFini(&source.error);
      delete &source;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      // The list ends with -1. No seek or tell command is offered, so libzip reads the data
      // strictly once, front to back.
      return libzip().sourceMakeCommandBitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              -1);
    default:
      // Any other command, including ones the SUPPORTS bitmap leaves out, fails with "operation
      // not supported".
      return failWith(source, ZIP_ER_OPNOTSUPP, 0);
  }
}

zip_source_t* openedSource(zip_t* archive, std::function<FileDescriptor()> open) {
  auto state = std::make_unique<OpenedSource>();
  state->open = std::move(open);
  libzip().errorInit(&state->error);
  zip_source_t* source = libzip().sourceFunction(archive, openedSourceCallback, state.get());
  // On failure `state` is still owned by the unique_ptr and deleted on return, after its error is
  // finalised.
  if (!source) {
    libzip().errorFini(&state->error);
    return nullptr;
  }
  state.release();  // freed by ZIP_SOURCE_FREE
  return source;
}

struct FileClose {
  void operator()(zip_file_t* file) const { libzip().fclose(file); }
};

// The message carries libzip's last error for the archive, so it must be built before the archive
// is discarded.
[[noreturn]] void failWriting(zip_t* archive, const std::string& what) {
  throw std::runtime_error("Cannot build the archive (" + what +
                           "): " + libzip().strerror(archive));
}

// The bytes the in-memory source holds after the archive was written into it, copied once.
std::string sourceBytes(zip_source_t* source) {
  // Uses the size from a stat and reads exactly that many bytes; a source without a known size
  // throws.
  zip_stat_t stat;
  libzip().statInit(&stat);
  if (libzip().sourceStat(source, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
      libzip().sourceOpen(source) != 0) {
    throw std::runtime_error("Cannot read the built archive");
  }
  std::string bytes(static_cast<std::size_t>(stat.size), '\0');
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const zip_int64_t count =
        libzip().sourceRead(source, bytes.data() + filled, bytes.size() - filled);
    // A 0 before all bytes arrived counts as failure too, so a short source cannot loop forever.
    if (count <= 0) {
      libzip().sourceClose(source);
      throw std::runtime_error("Cannot read the built archive");
    }
    filled += static_cast<std::size_t>(count);
  }
  libzip().sourceClose(source);
  return bytes;
}

// Adds the data under the name as a regular file with the permission bits 644 and `modified`
// as its time, deflated or stored. The archive owns the data afterwards, also on failure.
void addEntry(zip_t* archive, const std::string& name, zip_source_t* data, bool compressed,
              std::time_t modified) {
  // ZIP stores the Unix mode in the upper 16 bits of the external attributes: S_IFREG|0644 (octal
  // 100644) shifted left by 16.
  constexpr zip_uint32_t regularFile0644 = (S_IFREG | 0644) << 16;
  const zip_int64_t index = libzip().fileAdd(archive, name.c_str(), data, ZIP_FL_ENC_UTF_8);
  // libzip takes ownership of `data` only when fileAdd succeeds, so it is freed here on failure.
  if (index < 0) {
    libzip().sourceFree(data);
    failWriting(archive, name);
  }
  const auto at = static_cast<zip_uint64_t>(index);
  // Level 0 is passed with ZIP_CM_STORE; kDeflateLevel applies only to deflated entries.
  if (libzip().setFileCompression(archive, at, compressed ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                               compressed ? kDeflateLevel : 0) != 0 ||
      libzip().fileSetExternalAttributes(archive, at, 0, ZIP_OPSYS_UNIX, regularFile0644) != 0 ||
      libzip().fileSetMtime(archive, at, modified, 0) != 0) {
    // Here the archive already owns `data`; the caller's Archive discards both when the exception
    // unwinds.
    failWriting(archive, name);
  }
}

}  // namespace

std::string writeZip(const std::vector<ZipEntryToWrite>& entries, std::time_t modified) {
  ZipError error;
  // An empty, growable buffer source that the archive is encoded into.
  Source memory(libzip().sourceBufferCreate(nullptr, 0, 0, error.get()));
  if (!memory) throw std::runtime_error("Cannot build the archive: " + error.text());
  // On failure openFromSource leaves the source with `memory`, which frees it; on success the
  // archive owns that reference.
  Archive archive(libzip().openFromSource(memory.get(), ZIP_TRUNCATE, error.get()));
  if (!archive) throw std::runtime_error("Cannot build the archive: " + error.text());
  // The archive owns the source now; the extra reference keeps it for reading afterwards.
  libzip().sourceKeep(memory.get());

  for (const auto& entry : entries) {
    // The last argument 0 means libzip neither copies nor frees the bytes; they are read only
    // during close, so the caller's views must outlive it.
    zip_source_t* data =
        libzip().sourceBuffer(archive.get(), entry.bytes.data(), entry.bytes.size(), 0);
    if (!data) failWriting(archive.get(), entry.name);
    addEntry(archive.get(), entry.name, data, entry.compressed, modified);
  }
  // close encodes everything into `memory`. If it fails, the archive stays open and the Archive
  // deleter discards it while failWriting's exception unwinds.
  if (libzip().close(archive.get()) != 0) failWriting(archive.get(), "encoding");
  archive.release();  // zip_close freed it
  // Only the sourceKeep reference is left, so `memory` frees the buffer after the copy.
  return sourceBytes(memory.get());
}

void writeZipFile(const std::filesystem::path& target,
                  const std::vector<ZipFileEntryToWrite>& entries, std::time_t modified,
                  const std::function<void()>& betweenSteps) {
  int code = 0;
  // ZIP_EXCL makes open fail when `target` already exists, so no existing file is overwritten.
  Archive archive(libzip().open(target.c_str(), ZIP_CREATE | ZIP_EXCL, &code));
  if (!archive) {
    ZipError error;
    // errno is passed along so system failures such as ENOENT or EACCES show in the text.
    libzip().errorSet(error.get(), code, errno);
    throw std::runtime_error("Cannot create the archive " + target.string() + ": " + error.text());
  }
  for (const auto& entry : entries) {
    // `open` wins over everything; otherwise an empty `file` path means the in-memory bytes.
    // sourceFile with start 0 and length -1 takes the whole file.
    zip_source_t* data =
        entry.open ? openedSource(archive.get(), entry.open)
        : entry.file.empty()
            ? libzip().sourceBuffer(archive.get(), entry.bytes.data(), entry.bytes.size(), 0)
            : libzip().sourceFile(archive.get(), entry.file.c_str(), 0, -1);
    if (!data) failWriting(archive.get(), entry.name);
    addEntry(archive.get(), entry.name, data, entry.compressed, modified);
  }
  // The C callback keeps a raw pointer, so the function must live at a fixed address until close
  // returns; `step` does, on this frame.
  std::function<void()> step = betweenSteps;  // a copy the C callback may point to
  if (step) {
    // libzip reports its progress after each buffer it writes while closing; a precision of
    // 0 reports every one.
    libzip().registerProgressCallbackWithState(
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
  // The error is read out before reset, because reset frees the archive that holds it.
  if (libzip().close(archive.get()) != 0) {
    zip_error_t* error = libzip().getError(archive.get());
    // Only ZIP_ET_SYS errors carry an errno; for others `system` stays 0 and libzip's text is
    // thrown instead.
    const int system =
        libzip().errorSystemType(error) == ZIP_ET_SYS ? libzip().errorCodeSystem(error) : 0;
    const std::string text = libzip().errorStrerror(error);
    // zip_close leaves the archive open on failure, and discarding it writes nothing.
    archive.reset();
    std::error_code ignored;
    // Errors of the removal are ignored so the write error is what the caller sees.
    std::filesystem::remove(target, ignored);
    if (system != 0) {
      // generic_category keeps errno values comparable with std::errc, such as ENOSPC.
      throw std::system_error(system, std::generic_category(), "Cannot write the archive");
    }
    throw std::runtime_error("Cannot write the archive: " + text);
  }
  archive.release();  // zip_close freed it
}

ZipReader::ZipReader(const std::filesystem::path& file) {
  int code = 0;
  // ZIP_CHECKCONS makes libzip check the archive's directory structures on open.
  archive_ = libzip().open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!archive_) {
    ZipError error;
    libzip().errorSet(error.get(), code, errno);
    throw ZipFormatError("Not a valid archive: " + error.text());
  }
  // getNumEntries returns -1 on error; the reserve clamps that to 0, and the loop then runs no
  // times.
  const zip_int64_t count = libzip().getNumEntries(archive_, 0);
  entries_.reserve(static_cast<std::size_t>(std::max<zip_int64_t>(count, 0)));
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    libzip().statInit(&stat);
    if (libzip().statIndex(archive_, static_cast<zip_uint64_t>(i), 0, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_NAME) || !(stat.valid & ZIP_STAT_SIZE)) {
      // The destructor does not run when a constructor throws, so the archive is freed here.
      libzip().discard(archive_);
      throw ZipFormatError("Damaged archive entry");
    }
    // stat.name points into libzip's memory and is copied into the std::string at once.
    ZipEntryInfo entry{.name = stat.name,
                       .index = static_cast<std::uint64_t>(i),
                       .size = stat.size,
                       .isDirectory = false};
    entry.isDirectory = entry.name.ends_with('/');
    entries_.push_back(std::move(entry));
  }
}

ZipReader::~ZipReader() { libzip().discard(archive_); }

void ZipReader::unpack(const ZipEntryInfo& entry,
                       const std::function<void(std::string_view chunk)>& sink) const {
  // The zip_file_t is closed by FileClose on every exit, thrown or not.
  std::unique_ptr<zip_file_t, FileClose> file(libzip().fopenIndex(archive_, entry.index, 0));
  if (!file) throw ZipFormatError("Cannot open " + entry.name + ": " + libzip().strerror(archive_));
  // A chunk one byte longer than what may still come: more than declared is damage, and
  // nothing past the declared size is handed on.
  std::string chunk(std::size_t{1} << 16, '\0');
  std::uint64_t filled = 0;
  for (;;) {
    // Example: size 10, nothing read yet, room = min(65536, 11) = 11; an eleventh byte would mean
    // damage. Once filled equals size, room is 1, so only one byte past the end is ever read.
    const std::uint64_t room = std::min<std::uint64_t>(chunk.size(), entry.size - filled + 1);
    const zip_int64_t read = libzip().fread(file.get(), chunk.data(), room);
    if (read < 0) {
      throw ZipFormatError("Damaged entry " + entry.name + ": " +
                           libzip().fileStrerror(file.get()));
    }
    // 0 marks the end of the entry's data.
    if (read == 0) break;
    filled += static_cast<std::uint64_t>(read);
    // Checked before the sink is called, so excess bytes never reach it.
    if (filled > entry.size) throw ZipFormatError("Entry larger than declared");
    sink(std::string_view(chunk.data(), static_cast<std::size_t>(read)));
  }
  // An entry that ends early is rejected after all its bytes went to the sink; the caller must
  // drop what it received.
  if (filled != entry.size) throw ZipFormatError("Entry shorter than declared");
}

std::string ZipReader::unpackToString(const ZipEntryInfo& entry) const {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(entry.size));
  // The lambda appends each chunk; reserve avoids regrowth when the declared size holds.
  unpack(entry, [&bytes](std::string_view chunk) { bytes.append(chunk); });
  return bytes;
}

}  // namespace vidaroradi::data
