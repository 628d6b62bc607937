#pragma once

// The key-value preferences store: one JSON object in "preferences.json" in the data
// directory. It is read once at start-up; reads are served from memory and typed; writes
// change the memory at once and reach the disk on a background thread.

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "data/async/task.h"

namespace vidaroradi::data {

class Preferences {
 public:
  static constexpr const char* kFileName = "preferences.json";

  // Reads the file in the directory. A missing file gives an empty store. A file that cannot
  // be read, is not a JSON object, or is larger than 1 MiB or nested deeper than 32 levels
  // (neither of which this store writes) also gives an empty store, and is renamed to
  // "preferences.json.broken-<milliseconds since epoch>" so that the next write does not
  // destroy what the user may still want to recover. Never throws for the file's content.
  static std::shared_ptr<Preferences> load(const std::filesystem::path& directory);

  // The same, read on a background thread.
  static Task<std::shared_ptr<Preferences>> loadAsync(std::filesystem::path directory);

  // An empty store writing into the directory, for tests and tools.
  explicit Preferences(std::filesystem::path directory, nlohmann::json values = {});
  // Waits for the pending write, so that a change made just before quitting is kept.
  ~Preferences();

  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  // Typed reads: a missing key, or a value of another type, reads as none. A whole number
  // also reads as a double; an int read needs a whole number within int's range.
  std::optional<double> getDouble(const std::string& key) const;
  std::optional<bool> getBool(const std::string& key) const;
  std::optional<int> getInt(const std::string& key) const;
  std::optional<std::string> getString(const std::string& key) const;

  // Writes change the values at once and queue the file's replacement on the writer thread;
  // the caller never waits for the disk. Failures of the write are not reported.
  void setDouble(const std::string& key, double value);
  void setBool(const std::string& key, bool value);
  void setInt(const std::string& key, int value);
  void setString(const std::string& key, const std::string& value);
  void remove(const std::string& key);

  // Blocks until every write queued so far is on disk (tests, shutdown).
  void flush();

  const std::filesystem::path& directory() const { return directory_; }
  std::filesystem::path filePath() const { return directory_ / kFileName; }

 private:
  void scheduleWrite();
  void writerLoop();

  std::filesystem::path directory_;
  nlohmann::json values_;  // touched by the UI thread only

  // Shared with the writer thread: the newest serialised content and its number.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<std::string> pending_;
  std::uint64_t queued_ = 0;
  std::uint64_t written_ = 0;
  bool stopping_ = false;
  std::thread writer_;
};

}  // namespace vidaroradi::data
