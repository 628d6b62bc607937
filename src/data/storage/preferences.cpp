#include "data/storage/preferences.h"

#include <glib.h>

#include <chrono>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

#include "data/async/main_loop.h"
#include "data/storage/atomic_file.h"

namespace vidaroradi::data {

namespace {

// Our file holds a handful of flat keys. Anything far larger, or nested deeper, did not come
// from us, and would cost memory to hold and stack to copy or write out again.
constexpr std::uintmax_t kMaxFileBytes = 1 << 20;
constexpr std::size_t kMaxDepth = 32;

// A reading pass that only counts nesting and stops at the first level too deep.
class DepthCheck : public nlohmann::json_sax<nlohmann::json> {
 public:
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return ++depth_ <= kMaxDepth; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return --depth_, true; }
  bool start_array(std::size_t) override { return ++depth_ <= kMaxDepth; }
  bool end_array() override { return --depth_, true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  std::size_t depth_ = 0;
};

// The file's content as a JSON object, or none when it cannot be read, is too large or too
// deep, or is not an object.
std::optional<nlohmann::json> readObject(const std::filesystem::path& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error || size > kMaxFileBytes) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) return std::nullopt;
  DepthCheck depth;
  if (!nlohmann::json::sax_parse(buffer.str(), &depth, nlohmann::json::input_format_t::json,
                                 /*strict=*/true, /*ignore_comments=*/false)) {
    return std::nullopt;
  }
  auto parsed = nlohmann::json::parse(buffer.str(), nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
  return parsed;
}

void moveAside(const std::filesystem::path& path) {
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  std::filesystem::path target = path.string() + ".broken-" + std::to_string(now);
  std::error_code error;
  for (int n = 1; std::filesystem::exists(target, error); ++n) {
    target = path.string() + ".broken-" + std::to_string(now) + "-" + std::to_string(n);
  }
  // If even that fails the defaults still apply; the next write replaces the file.
  std::filesystem::rename(path, target, error);
}

}  // namespace

std::shared_ptr<Preferences> Preferences::load(const std::filesystem::path& directory) {
  const std::filesystem::path path = directory / kFileName;
  std::error_code error;
  const bool present = std::filesystem::symlink_status(path, error).type() !=
                       std::filesystem::file_type::not_found;
  if (!present) return std::make_shared<Preferences>(directory);
  if (auto values = readObject(path)) return std::make_shared<Preferences>(directory, *values);
  moveAside(path);
  return std::make_shared<Preferences>(directory);
}

Task<std::shared_ptr<Preferences>> Preferences::loadAsync(std::filesystem::path directory) {
  return runInBackground<std::shared_ptr<Preferences>>(
      [directory = std::move(directory)] { return load(directory); });
}

Preferences::Preferences(std::filesystem::path directory, nlohmann::json values)
    : directory_(std::move(directory)),
      values_(values.is_object() ? std::move(values) : nlohmann::json::object()),
      writer_([this] { writerLoop(); }) {}

Preferences::~Preferences() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  writer_.join();
}

std::optional<double> Preferences::getDouble(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end() || !it->is_number()) return std::nullopt;
  return it->get<double>();
}

std::optional<bool> Preferences::getBool(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end() || !it->is_boolean()) return std::nullopt;
  return it->get<bool>();
}

std::optional<std::string> Preferences::getString(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::optional<int> Preferences::getInt(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  if (it->is_number_unsigned()) {
    auto v = it->get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
    return static_cast<int>(v);
  }
  if (it->is_number_integer()) {
    auto v = it->get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
      return std::nullopt;
    }
    return static_cast<int>(v);
  }
  return std::nullopt;
}

void Preferences::setDouble(const std::string& key, double value) {
  values_[key] = value;
  scheduleWrite();
}

void Preferences::setBool(const std::string& key, bool value) {
  values_[key] = value;
  scheduleWrite();
}

void Preferences::setInt(const std::string& key, int value) {
  values_[key] = value;
  scheduleWrite();
}

void Preferences::setString(const std::string& key, const std::string& value) {
  // The file is JSON text: bytes that are not UTF-8 could never be written.
  if (!g_utf8_validate(value.data(), static_cast<gssize>(value.size()), nullptr)) {
    throw std::invalid_argument("Preference value is not UTF-8: " + key);
  }
  values_[key] = value;
  scheduleWrite();
}

void Preferences::remove(const std::string& key) {
  values_.erase(key);
  scheduleWrite();
}

void Preferences::flush() {
  std::unique_lock lock(mutex_);
  const auto target = queued_;
  changed_.wait(lock, [&] { return written_ >= target; });
}

void Preferences::scheduleWrite() {
  // Serialising here keeps the JSON object on the UI thread; the writer only sees text.
  std::string content = values_.dump(2);
  {
    std::lock_guard lock(mutex_);
    pending_ = std::move(content);  // a newer content replaces one not yet written
    ++queued_;
  }
  changed_.notify_all();
}

void Preferences::writerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return pending_.has_value() || stopping_; });
    if (!pending_) return;  // stopping with nothing left to write
    std::string content = std::move(*pending_);
    pending_.reset();
    const auto upTo = queued_;
    lock.unlock();
    try {
      writeFileAtomically(directory_ / kFileName, content);
    } catch (const std::exception&) {
      // Not reported: the values in memory stay as set, and the next write tries again.
    }
    lock.lock();
    written_ = upTo;
    changed_.notify_all();
  }
}

}  // namespace vidaroradi::data
