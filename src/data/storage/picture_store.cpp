#include "data/storage/picture_store.h"

#include <glib.h>

#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "data/async/main_loop.h"
#include "data/checkpoints/class_snapshot.h"
#include "data/storage/durable_file.h"
#include "data/storage/no_follow_directory.h"
#include "data/storage/square_jpeg.h"

namespace vidaroradi::data {

namespace {

// Names that the clean-up must spare, per directory: every picture imported in this run and
// the temporary files of imports under way. See picture_store.h for why.
class ProtectedNames {
 public:
  static ProtectedNames& instance() {
    static ProtectedNames names;
    return names;
  }

  void add(const std::filesystem::path& directory, const std::string& name) {
    std::lock_guard lock(mutex_);
    names_[key(directory)].insert(name);
  }
  void remove(const std::filesystem::path& directory, const std::string& name) {
    std::lock_guard lock(mutex_);
    auto found = names_.find(key(directory));
    if (found != names_.end()) found->second.erase(name);
  }

  // Deletes the file unless its name is protected; true when it was deleted. Under the lock,
  // so an import cannot protect the name between the check and the deletion.
  bool removeUnlessProtected(const NoFollowDirectory& directory, const std::string& name) {
    std::lock_guard lock(mutex_);
    auto found = names_.find(key(directory.path()));
    if (found != names_.end() && found->second.contains(name)) return false;
    return directory.removePlainFile(name);
  }

 private:
  static std::string key(const std::filesystem::path& directory) {
    return std::filesystem::absolute(directory).lexically_normal().string();
  }

  std::mutex mutex_;
  std::map<std::string, std::set<std::string>> names_;
};

bool isPlainFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// Writes the picture unless a file of its name is there already. The temporary file is
// protected while it exists, so a clean-up never deletes it under the import's feet.
// A link in place of the directory or of the picture is refused, never written through.
void writeOnce(const std::filesystem::path& directory, const std::string& name,
               const std::string& jpeg) {
  std::filesystem::create_directories(directory);
  const auto own = NoFollowDirectory::open(directory);
  if (!own) throw std::runtime_error("The picture directory is a link: " + directory.string());
  switch (own->entry(name)) {
    case NoFollowDirectory::Entry::plainFile:
      return;
    case NoFollowDirectory::Entry::other:
      throw std::runtime_error("The picture's name is taken by a link: " + name);
    case NoFollowDirectory::Entry::missing:
      break;
  }
  const std::string temporaryName = temporaryBeside(directory / name).filename().string();
  auto& names = ProtectedNames::instance();
  names.add(directory, temporaryName);
  try {
    own->replace(name, jpeg, temporaryName);
  } catch (...) {
    names.remove(directory, temporaryName);
    throw;
  }
  names.remove(directory, temporaryName);
}

// The pictures among the directory's files that no student refers to, and, only when there
// are any, the raw checkpoint payloads (decoded off the database worker). Most runs find
// every picture in use by a student; then the checkpoints, the bulk of the file, are not
// read at all.
struct Candidates {
  std::set<std::string> names;
  std::vector<std::string> payloads;
};

Candidates readCandidates(const ReadContext& context, std::set<std::string> names) {
  auto students = context.connection().query(
      "SELECT \"picture\" FROM \"students\" WHERE \"picture\" IS NOT NULL");
  while (students.step()) names.erase(students.getText(0));
  Candidates candidates{.names = std::move(names), .payloads = {}};
  if (candidates.names.empty()) return candidates;
  auto checkpoints = context.connection().query("SELECT \"payload\" FROM \"checkpoints\"");
  while (checkpoints.step()) candidates.payloads.push_back(checkpoints.getBytes(0).data);
  return candidates;
}

int deleteUnreferenced(const NoFollowDirectory& directory, const Candidates& candidates) {
  std::set<std::string> unused = candidates.names;
  for (const auto& payload : candidates.payloads) {
    for (const auto& student : ClassSnapshot::decode(payload).students) {
      if (student.picture) unused.erase(*student.picture);
    }
  }
  int deleted = 0;
  auto& names = ProtectedNames::instance();
  for (const auto& name : unused) {
    if (names.removeUnlessProtected(directory, name)) ++deleted;
  }
  return deleted;
}

// GCC 12 destroys lambda temporaries inside a co_await expression twice, so every awaited
// task below is made in a statement of its own first.
Task<std::string> importInto(std::filesystem::path directory, std::string bytes) {
  std::function<std::string()> normalise = [bytes = std::move(bytes)] { return squareJpeg(bytes); };
  Task<std::string> normalised = runInBackground(std::move(normalise));
  const std::string jpeg = co_await normalised;
  const std::string name = sha256Hex(jpeg) + ".jpg";
  // Protected before the file can exist, and for the rest of the run.
  ProtectedNames::instance().add(directory, name);
  std::function<void()> write = [directory, name, jpeg] { writeOnce(directory, name, jpeg); };
  Task<void> written = runInBackground(std::move(write));
  co_await written;
  co_return name;
}

// A directory that is a link is left alone: what it links to is not this store's.
Task<int> collectIn(std::filesystem::path directory, std::shared_ptr<AppDatabase> database) {
  auto own = NoFollowDirectory::open(directory);
  if (!own) co_return 0;
  auto opened = std::make_shared<const NoFollowDirectory>(std::move(*own));
  std::function<std::vector<std::string>()> list = [opened] { return opened->plainFiles(); };
  Task<std::vector<std::string>> listed = runInBackground(std::move(list));
  const std::vector<std::string> files = co_await listed;
  if (files.empty()) co_return 0;
  Task<Candidates> read =
      database->read([names = std::set<std::string>(files.begin(), files.end())](
                         const ReadContext& context) { return readCandidates(context, names); });
  Candidates found = co_await read;
  if (found.names.empty()) co_return 0;
  auto candidates = std::make_shared<const Candidates>(std::move(found));
  std::function<int()> sweep = [opened, candidates] {
    return deleteUnreferenced(*opened, *candidates);
  };
  Task<int> swept = runInBackground(std::move(sweep));
  const int deleted = co_await swept;
  co_return deleted;
}

Task<void> cleanUp(std::shared_ptr<AppDatabase> database, AppPaths paths) {
  co_await collectIn(paths.pictures(), std::move(database));
}

}  // namespace

PictureStore::PictureStore(std::filesystem::path directory) : directory_(std::move(directory)) {}

std::filesystem::path PictureStore::file(std::string_view name) const {
  if (!isPlainFileName(name)) throw std::invalid_argument("Invalid picture name");
  return directory_ / std::string(name);
}

Task<std::string> PictureStore::import(std::string bytes) {
  return importInto(directory_, std::move(bytes));
}

Task<int> PictureStore::collectGarbage(std::shared_ptr<AppDatabase> database) {
  if (!database) throw std::invalid_argument("database");
  return collectIn(directory_, std::move(database));
}

std::function<Task<void>(const std::shared_ptr<AppDatabase>&, const AppPaths&)>
PictureStore::cleanUpAfterOpen() {
  return [](const std::shared_ptr<AppDatabase>& database, const AppPaths& paths) {
    return cleanUp(database, paths);
  };
}

std::string sha256Hex(std::string_view bytes) {
  std::unique_ptr<GChecksum, decltype(&g_checksum_free)> checksum(g_checksum_new(G_CHECKSUM_SHA256),
                                                                  g_checksum_free);
  g_checksum_update(checksum.get(), reinterpret_cast<const guchar*>(bytes.data()),
                    static_cast<gssize>(bytes.size()));
  // GLib writes the digest as lowercase hexadecimal.
  return g_checksum_get_string(checksum.get());
}

}  // namespace vidaroradi::data
