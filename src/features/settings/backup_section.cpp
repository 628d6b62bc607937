/*
 * The backup card of the settings screen and the export and import flows behind its buttons.
 * Export asks for a target, appends the backup extension and writes the open database in a guarded
 * operation. Import reads the chosen file, asks for the password if the backup is encrypted,
 * confirms with the backup's creation time, then goes to the start route and has the database
 * session replace the data, reporting progress in whole percent and toasting a failed install.
 * After every await a ViewLifetime is checked before the view is used again.
 */
#include "features/settings/backup_section.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <memory>

#include "app/app_services.h"
#include "app/app_texts.h"
#include "app/data_services.h"
#include "app/router/routes.h"
#include "app/views/accessible.h"
#include "app/views/dialogs.h"
#include "app/views/operation.h"
#include "app/views/run_guarded.h"
#include "app/views/toaster.h"
#include "app/views/view_lifetime.h"
#include "data/async/main_loop.h"
#include "data/backup/backup_service.h"
#include "data/checkpoints/checkpoint_service.h"
#include "data/storage/set_aside_encryption.h"
#include "features/settings/auto_backup_panel.h"
#include "features/settings/backup_password_dialog.h"
#include "l10n/formatting.h"

namespace vidaroradi::features {

using app::appTexts;

namespace {

// Includes the dot for appending; the chooser's filter drops it.
constexpr std::string_view kExtension = ".vidaroradi";

// Throws logic_error when the platform service offers no file chooser.
app::FileChooser& fileChooser(app::ServiceContainer& services) {
  auto* chooser = services.read(app::services::platform)->fileChooser();
  if (!chooser) throw std::logic_error("No file chooser registered");
  return *chooser;
}

Task<void> exportInto(std::shared_ptr<data::AppDatabase> database, data::AppPaths paths,
                      std::string target) {
  const data::BackupService service;
  co_await service.exportBackup(std::move(database), std::move(paths),
                                std::filesystem::path(target));
}

// The install's progress on the session, in whole percent, so that tens of thousands of
// pictures post a hundred updates to the UI thread, not one each.
data::InstallProgress progressOn(std::weak_ptr<data::DatabaseSession> session) {
  // Starts at -1 so the first report always posts; exchange stores the new percent and returns the
  // old one in one step, and only a change posts.
  auto shown = std::make_shared<std::atomic<int>>(-1);
  return [session = std::move(session), shown](std::uint64_t done, std::uint64_t total) {
    // Multiplies before dividing, in 64 bits: 1234 of 50000 gives 123400 / 50000 = 2 percent; a
    // total of 0 counts as finished.
    const int percent = total == 0 ? 100 : static_cast<int>(done * 100 / total);
    if (shown->exchange(percent) == percent) return;
    // The posted task holds the session weakly, so a session gone by then gets nothing; percent /
    // 100.0 reports a fraction from 0 to 1.
    postToMainLoop([session, percent] {
      if (auto alive = session.lock()) alive->reportReplaceProgress(percent / 100.0);
    });
  };
}

Task<void> installInto(data::BackupContents contents, data::AppPaths paths,
                       data::InstallProgress progress) {
  const data::BackupService service;
  co_await service.install(std::move(contents), std::move(paths), std::move(progress));
}

// The read backup, or the toast for an unusable file (when the view is still shown).
Task<std::optional<data::BackupContents>> readBackup(std::string file,
                                                    std::shared_ptr<app::ViewLifetime> lifetime) {
  // Stays empty for any other exception, so that case ends without a toast.
  std::optional<std::string> problem;
  try {
    const data::BackupService service;
    auto contents = co_await service.read(std::filesystem::path(file));
    co_return contents;
  } catch (const data::InvalidBackupException& e) {
    // Newer version and unreadable have their own texts; every other reason gets the general
    // invalid-backup text.
    problem = e.reason() == data::InvalidBackupException::newerVersion ? appTexts().backupFromNewerVersion()
              : e.reason() == data::InvalidBackupException::unreadable ? appTexts().backupUnreadable()
                                                                       : appTexts().invalidBackup();
  } catch (const std::exception&) {
    // Unreadable for another reason: the import ends without a message of its own.
  }
  // The toast is shown only while the view is still on screen.
  if (problem && lifetime->onScreen()) app::showToast(*lifetime->get(), *problem, true);
  co_return std::nullopt;
}

// Installs the backup; on failure the old data are open again (or the gate shows why they
// are not), and the failure is the result.
Task<std::exception_ptr> replaceWith(std::shared_ptr<data::DatabaseSession> session,
                                     data::BackupContents contents) {
  try {
    std::function<Task<void>(const data::AppPaths&)> action =
        [contents = std::move(contents),
         progress = progressOn(session)](const data::AppPaths& paths) {
          // The lambda is not mutable, so each call passes installInto a copy of the contents.
          return installInto(contents, paths, progress);
        };
    co_await session->replaceData(std::move(action));
  } catch (...) {
    // The failure is returned, not thrown, so the caller can still report it after the pages have
    // changed.
    co_return std::current_exception();
  }
  co_return nullptr;
}

// The toast for a failed install: a German sentence without paths; the engine's text, which
// names them, is the toast's tooltip for whoever asks.
void showInstallFailure(app::Toaster& toaster, std::exception_ptr failure) {
  const auto& texts = appTexts();
  // Kept when the failure is not a std::exception.
  std::string detail = "Unknown error";
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    detail = e.what();
  } catch (...) {
  }
  // A full disk gets its own reason; any other failure says the data were kept.
  const std::string reason = data::isDiskFullError(failure) ? texts.diskFullNothingChanged()
                                                            : texts.installFailedDataKept();
  toaster.show(texts.installFailed(reason), true, detail);
}

// The one file type of both choosers: backups.
app::FileType backupFileType() {
  // substr(1) drops the leading dot, since the chooser takes extensions without it.
  return {appTexts().backupFileType(), {std::string(kExtension.substr(1))}};
}

// Plain functions: GCC 12 mishandles brace-initialised temporaries and string literals in
// coroutine bodies.
Task<std::optional<std::string>> openBackupFile(app::ServiceContainer& services) {
  auto type = backupFileType();
  // The label and extensions are moved out of the local type into the chooser call.
  return fileChooser(services).openFile(std::move(type.label), std::move(type.extensions));
}

Task<std::optional<std::string>> chooseExportFile(app::ServiceContainer& services) {
  return fileChooser(services).saveFile(
      BackupSection::suggestedFileName(data::CheckpointService::systemNow()), backupFileType());
}

std::string importMessage(const data::BackupManifest& manifest) {
  const auto& texts = appTexts();
  std::string message = texts.importBackupDescription(l10n::formatDateTime(manifest.createdAt));
  // The encryption note follows after a blank line.
  if (manifest.encrypted) message += "\n\n" + texts.encryptedBackupNote();
  return message;
}

}  // namespace

std::string BackupSection::suggestedFileName(domain::DateTime now) {
  const auto fields = l10n::localFields(now);
  std::array<char, 16> date{};
  // The 16-byte buffer holds "YYYY-MM-DD" and its terminator, with room to spare.
  std::snprintf(date.data(), date.size(), "%04d-%02d-%02d", fields.year, fields.month,
                fields.day);
  return appTexts().backupFileName(date.data());
}

std::string BackupSection::withBackupExtension(std::string path) {
  // The size check comes first so the compare's start cannot underflow; the match is
  // case-sensitive, so only an exact ".vidaroradi" ending is left alone.
  if (path.size() < kExtension.size() ||
      path.compare(path.size() - kExtension.size(), kExtension.size(), kExtension) != 0) {
    path += kExtension;
  }
  return path;
}

BackupSection::BackupSection(app::ServiceContainer& services)
    : SettingsCard(appTexts().backupTitle(), appTexts().backupDescription()),
      services_(services) {
  const auto& texts = appTexts();
  auto* exportButton = app::makeButton(texts.exportBackup(), "document-save-symbolic",
                                       app::ButtonStyle::outline);
  // Both buttons run their flow through onOperation on this card.
  app::onOperation(*exportButton, [this] { return exportBackup(*this, services_); });
  auto* importButton = app::makeButton(texts.importBackup(), "document-open-symbolic",
                                       app::ButtonStyle::outline);
  app::onOperation(*importButton, [this] { return importBackup(*this, services_); });
  add(*makeButtonRow({exportButton, importButton}));
  add(*Gtk::make_managed<AutoBackupPanel>(services_));
  show_all();
}

Task<void> exportBackup(Gtk::Widget& view, app::ServiceContainer& services) {
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  auto chosen = co_await chooseExportFile(services);
  // Cancelling the chooser, or a card closed meanwhile, ends the export silently.
  if (!chosen || !lifetime->onScreen()) co_return;
  const std::string target = BackupSection::withBackupExtension(*chosen);
  // The data directory is known once the data are open, which this screen needs anyway.
  std::function<Task<void>()> action = [&services, target] {
    const auto* paths = services.read(app::services::appPaths).value();
    if (!paths) throw std::runtime_error("Data directory is not known");
    return exportInto(services.read(app::services::database), *paths, target);
  };
  (void)co_await app::runGuarded(*lifetime->get(), std::move(action), appTexts().backupSaved());
}

Task<void> importBackup(Gtk::Widget& view, app::ServiceContainer& services) {
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  auto chosen = co_await openBackupFile(services);
  if (!chosen || !lifetime->onScreen()) co_return;
  // Passes the original view; importBackupFile checks its own lifetime again.
  co_await importBackupFile(view, services, std::move(*chosen));
}

Task<void> importBackupFile(Gtk::Widget& view, app::ServiceContainer& services,
                            std::string file) {
  const auto& texts = appTexts();
  auto lifetime = std::make_shared<app::ViewLifetime>(view);
  auto contents = co_await readBackup(std::move(file), lifetime);
  // An unusable file has already been toasted by readBackup, so nothing more is said here.
  if (!contents || !lifetime->onScreen()) co_return;
  if (contents->manifest.encrypted) {
    // Nothing is replaced by a database that does not open with a password the teacher knows.
    auto outcome = co_await askBackupPassword(view, std::move(*contents));
    if (!lifetime->onScreen()) co_return;
    if (outcome.kind == BackupPasswordOutcome::Kind::invalid) {
      app::showToast(*lifetime->get(), texts.invalidBackup(), true);
      co_return;
    }
    // A cancelled password dialog ends the import without a message.
    if (outcome.kind != BackupPasswordOutcome::Kind::unlocked) co_return;
    contents = std::move(outcome.contents);
  }

  const std::string message = importMessage(contents->manifest);
  const bool confirmed = co_await app::confirm(view, texts.importBackupTitle(), message,
                                               texts.importBackup(), true);
  if (!confirmed || !lifetime->onScreen()) co_return;

  auto session = services.notifier(app::services::databaseSession).session();
  // Without an open session there is nothing to replace.
  if (!session) co_return;
  // The toaster outlives the pages that the import takes off the screen.
  auto* toaster = app::Toaster::of(view);
  // The toaster may be missing; then a failure goes unreported.
  auto toasterLifetime = toaster ? std::make_shared<app::ViewLifetime>(*toaster) : nullptr;
  // Going to the start route first takes the current pages off the screen, so from here on only
  // the toaster's lifetime is checked.
  services.read(app::services::router)->go(app::Routes::start);
  const auto failure = co_await replaceWith(session, std::move(*contents));
  if (failure && toasterLifetime && toasterLifetime->alive()) showInstallFailure(*toaster, failure);
}

}  // namespace vidaroradi::features
