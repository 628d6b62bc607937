#include "features/settings/database_error_screen.h"

#include <gtkmm/label.h>

#include <filesystem>
#include <memory>
#include <system_error>

#include "app/app_texts.h"
#include "app/data_services.h"
#include "app/views/accessible.h"
#include "app/views/dialogs.h"
#include "app/views/toaster.h"
#include "app/views/view_lifetime.h"
#include "data/async/main_loop.h"
#include "data/backup/backup_service.h"
#include "data/database/database_file.h"
#include "data/database/sqlite.h"
#include "data/storage/data_directory.h"
#include "features/settings/backup_section.h"
#include "features/settings/settings_card.h"

namespace vidaroradi::features {

using app::appTexts;

namespace {

// What the teacher reads about the failure, naming the file.
std::string explanation(std::exception_ptr error, const std::string& file) {
  const auto& texts = appTexts();
  try {
    std::rethrow_exception(error);
  } catch (const data::NewerDatabaseError&) {
    return texts.databaseFromNewerVersion(file);
  } catch (const data::UntrustedDatabaseError&) {
    return texts.databaseDamaged(file);
  } catch (const data::NotARegularFileError&) {
    return texts.databaseNotAFile(file);
  } catch (const data::SqliteError& e) {
    switch (e.primaryCode()) {
      case SQLITE_CORRUPT:
      case SQLITE_NOTADB:
      case SQLITE_FORMAT:
      case SQLITE_SCHEMA:
      case SQLITE_ERROR:
      case SQLITE_CONSTRAINT:
      case SQLITE_MISMATCH:
        return texts.databaseDamaged(file);
      default:
        return texts.databaseUnreadable(file);
    }
  } catch (...) {
    return texts.databaseUnreadable(file);
  }
}

std::string messageOf(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown error";
  }
}

Gtk::Label* paragraph(const std::string& text, const char* style = nullptr) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  if (style) label->get_style_context()->add_class(style);
  label->set_xalign(0);
  label->set_line_wrap(true);
  label->set_max_width_chars(60);
  label->set_selectable(true);
  return label;
}

// Sets the damaged file aside and puts a new empty database in its place in the same step:
// a start-up that finds no database while "replaced" holds one takes it for an interrupted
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

DatabaseErrorScreen::DatabaseErrorScreen(app::ServiceContainer& services,
                                         std::exception_ptr error)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), services_(services) {
  const auto& texts = appTexts();
  const auto* paths = services_.read(app::services::appPaths).value();
  const std::string file = paths ? paths->databaseFile().string() : std::string();

  get_style_context()->add_class("database-error-screen");
  card_.get_style_context()->add_class("card");
  card_.set_size_request(480, -1);
  card_.set_halign(Gtk::ALIGN_CENTER);
  card_.set_valign(Gtk::ALIGN_CENTER);
  card_.set_margin_top(24);
  card_.set_margin_bottom(24);
  card_.set_margin_start(24);
  card_.set_margin_end(24);

  auto* title = paragraph(texts.databaseUnopenable(), "card-title");
  title->set_selectable(false);
  card_.pack_start(*title, Gtk::PACK_SHRINK);
  card_.pack_start(*paragraph(explanation(error, file)), Gtk::PACK_SHRINK);
  card_.pack_start(*paragraph(texts.databaseWayForward(), "muted"), Gtk::PACK_SHRINK);
  card_.pack_start(*paragraph(texts.technicalDetail(messageOf(error)), "muted"),
                   Gtk::PACK_SHRINK);

  restore_ = app::makeButton(texts.restoreFromBackup(), "document-open-symbolic",
                             app::ButtonStyle::primary);
  restore_->signal_clicked().connect([this] { (void)restore(); });
  startOver_ =
      app::makeButton(texts.startOver(), "edit-clear-all-symbolic", app::ButtonStyle::outline);
  startOver_->signal_clicked().connect([this] { (void)startOver(); });
  card_.pack_start(*makeButtonRow({restore_, startOver_}), Gtk::PACK_SHRINK);

  pack_start(card_, Gtk::PACK_EXPAND_WIDGET);
  show_all();
}

void DatabaseErrorScreen::setBusy(bool busy) {
  restore_->set_sensitive(!busy);
  startOver_->set_sensitive(!busy);
}

Task<void> DatabaseErrorScreen::restore() {
  setBusy(true);
  auto lifetime = std::make_shared<app::ViewLifetime>(*this);
  Task<void> importing = importBackup(*this, services_);
  co_await importing;
  // After a successful import the gate has put the shell in this screen's place.
  if (lifetime->alive()) setBusy(false);
}

Task<void> DatabaseErrorScreen::startOver() {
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
