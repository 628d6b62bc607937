#include "features/settings/data_ways_forward.h"

#include <gtkmm/label.h>

#include <filesystem>
#include <memory>

#include "app/app_texts.h"
#include "app/data_services.h"
#include "app/views/accessible.h"
#include "app/views/dialogs.h"
#include "app/views/toaster.h"
#include "app/views/view_lifetime.h"
#include "data/async/main_loop.h"
#include "data/backup/backup_service.h"
#include "data/database/database_file.h"
#include "data/storage/data_directory.h"
#include "features/settings/backup_section.h"
#include "features/settings/settings_card.h"

namespace vidaroradi::features {

using app::appTexts;

namespace {

// Sets the old file aside and puts a new empty database in its place in the same step: a
// start-up that finds no database while "replaced" holds one takes it for an interrupted
// import and brings that file back, which would undo the start-over.
Task<void> setAsideAndStartEmpty(data::AppPaths paths, domain::DateTime now) {
  Task<void> moving =
      runInBackground<void>([paths, now] { (void)data::moveDatabaseAside(paths, now); });
  co_await moving;
  Task<std::shared_ptr<data::AppDatabase>> creating =
      data::openDatabaseFile(paths.databaseFile(), std::nullopt);
  auto fresh = co_await creating;
  Task<void> closing = fresh->close();
  co_await closing;
}

}  // namespace

DataWaysForward::DataWaysForward(app::ServiceContainer& services, const std::string& explanation)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12), services_(services) {
  const auto& texts = appTexts();
  auto* text = Gtk::make_managed<Gtk::Label>(explanation);
  text->get_style_context()->add_class("muted");
  text->set_xalign(0);
  text->set_line_wrap(true);
  text->set_max_width_chars(60);
  pack_start(*text, Gtk::PACK_SHRINK);

  restore_ = app::makeButton(texts.restoreFromBackup(), "document-open-symbolic",
                             app::ButtonStyle::primary);
  restore_->signal_clicked().connect([this] { (void)restore(); });
  startOver_ =
      app::makeButton(texts.startOver(), "edit-clear-all-symbolic", app::ButtonStyle::outline);
  startOver_->signal_clicked().connect([this] { (void)startOver(); });
  pack_start(*makeButtonRow({restore_, startOver_}), Gtk::PACK_SHRINK);
  show_all();
}

void DataWaysForward::setBusy(bool busy) {
  restore_->set_sensitive(!busy);
  startOver_->set_sensitive(!busy);
}

Task<void> DataWaysForward::restore() {
  setBusy(true);
  auto lifetime = std::make_shared<app::ViewLifetime>(*this);
  Task<void> importing = importBackup(*this, services_);
  co_await importing;
  // After a successful import the gate has put another screen in this one's place.
  if (lifetime->alive()) setBusy(false);
}

Task<void> DataWaysForward::startOver() {
  const auto& texts = appTexts();
  const auto* known = services_.read(app::services::appPaths).value();
  auto session = services_.notifier(app::services::databaseSession).session();
  if (!known || !session) co_return;
  const data::AppPaths paths = *known;
  const domain::DateTime now = data::BackupService::systemNow();
  const std::filesystem::path aside = paths.replacedDir(now);
  const std::string message = texts.startOverMessage(
      paths.databaseFile().string(), std::filesystem::relative(aside, paths.root).string());

  setBusy(true);
  auto lifetime = std::make_shared<app::ViewLifetime>(*this);
  const bool confirmed =
      co_await app::confirm(*this, texts.startOverTitle(), message, texts.startOver(), true);
  if (!lifetime->onScreen()) co_return;
  if (!confirmed) {
    setBusy(false);
    co_return;
  }
  // This screen leaves while the data are replaced; the toaster stays.
  auto* toaster = app::Toaster::of(*this);
  auto toasterLifetime = toaster ? std::make_shared<app::ViewLifetime>(*toaster) : nullptr;
  std::function<Task<void>(const data::AppPaths&)> setAside = [now](const data::AppPaths& p) {
    return setAsideAndStartEmpty(p, now);
  };
  std::optional<std::string> failure;
  try {
    Task<void> replacing = session->replaceData(std::move(setAside));
    co_await replacing;
  } catch (const std::exception& e) {
    failure = e.what();
  }
  // On success the gate shows the shell; on failure the data are opened as before.
  if (failure && toasterLifetime && toasterLifetime->alive()) {
    toaster->show(texts.errorMessage(*failure), true);
  }
  if (lifetime->alive()) setBusy(false);
}

}  // namespace vidaroradi::features
