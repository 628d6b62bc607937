/*
 * Holds at most one backup path handed to the program and starts its import only once the host
 * view is mapped and the database session is open. open records the first backup among the paths.
 * The session listener and the host's map signal both retry offerWhenReady. offerWhenReady moves
 * the waiting path out and sets offering_, so that no second offer starts while one runs. offer
 * awaits the import flow and clears offering_ afterwards, unless the object was destroyed
 * meanwhile, which the shared alive_ flag tells.
 */
#include "app/opened_files.h"

#include <filesystem>
#include <memory>
#include <variant>

#include "app/data_services.h"

namespace vidaroradi::app {

namespace {

constexpr std::string_view kBackupExtension = ".vidaroradi";

bool namesBackup(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  // A name that is exactly ".vidaroradi" fails the size test; "a.vidaroradi" passes on to the file
  // check.
  if (name.size() <= kBackupExtension.size() ||
      name.compare(name.size() - kBackupExtension.size(), kBackupExtension.size(),
                   kBackupExtension) != 0) {
    return false;
  }
  // The error_code overload keeps a missing or unreadable path from throwing; it simply reads as
  // no backup.
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

bool dataOpen(ServiceContainer& services) {
  // Any failure to read the session service counts as not open, so the offer keeps waiting.
  try {
    const auto& state = services.read(services::databaseSession);
    return state.isData() && std::holds_alternative<data::DatabaseOpen>(*state.value());
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

OpenedFiles::OpenedFiles(Gtk::Widget& host, ServiceContainer& services, ImportFile importFile)
    : host_(host), services_(services), importFile_(std::move(importFile)) {
  session_ = services_.listen<SessionState>(
      services::databaseSession, [this](const SessionState&) { offerWhenReady(); },
      [](std::exception_ptr) {});
  mapped_ = host_.signal_map().connect([this] { offerWhenReady(); }, true);
}

OpenedFiles::~OpenedFiles() {
  *alive_ = false;
  mapped_.disconnect();
  session_.reset();
}

std::optional<std::string> OpenedFiles::backupAmong(const std::vector<std::string>& paths) {
  for (const auto& path : paths) {
    if (!path.empty() && namesBackup(path)) return path;
  }
  return std::nullopt;
}

void OpenedFiles::open(const std::vector<std::string>& paths) {
  if (waiting_ || offering_ || !importFile_) return;
  waiting_ = backupAmong(paths);
  offerWhenReady();
}

void OpenedFiles::offerWhenReady() {
  // Each early return keeps waiting_ as it is, so the next session change or map of the host tries
  // again.
  if (!waiting_ || offering_ || !host_.get_mapped() || !dataOpen(services_)) return;
  auto file = std::move(*waiting_);
  waiting_.reset();
  offering_ = true;
  (void)offer(std::move(file));
}

Task<void> OpenedFiles::offer(std::string file) {
  // The flow may end after the application is gone (its dialog closed with the window).
  const auto alive = alive_;
  try {
    co_await importFile_(host_, services_, std::move(file));
  } catch (const std::exception&) {
    // The import flow reports its own failures; nothing is left to say here.
  }
  if (*alive) offering_ = false;
}

}  // namespace vidaroradi::app
