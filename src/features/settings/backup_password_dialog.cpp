/*
 * Drives the backup password dialog: askBackupPassword waits for each response, unlocks the backup
 * in the background with the typed password, and returns the outcome, except on a wrong password,
 * where it clears and marks the field and waits again. setBusy disables the confirm button and the
 * field while an unlock runs.
 */
#include "features/settings/backup_password_dialog.h"

#include <memory>

#include "app/app_texts.h"
#include "app/views/dialogs.h"
#include "app/views/view_lifetime.h"
#include "data/backup/backup_service.h"
#include "data/database/database_file.h"

namespace vidaroradi::features {

using app::appTexts;

namespace {

// A plain function: GCC 12 mishandles temporaries in coroutine bodies.
Task<data::BackupContents> unlockWith(const data::BackupContents& contents,
                                      std::string password) {
  const data::BackupService service;
  return service.unlock(contents, std::move(password));
}

}  // namespace

BackupPasswordDialog::BackupPasswordDialog(Gtk::Widget& view)
    : app::FormDialog(view, appTexts().backupPasswordTitle(), appTexts().openBackup(),
                      app::ButtonStyle::primary, appTexts().backupPasswordMessage()) {
  app::makePasswordField(password_, appTexts().passwordPlaceholder());
  // Enter in the field confirms the dialog like the confirm button.
  submitOnEnter(password_);
  fields().pack_start(password_, Gtk::PACK_SHRINK);
  show_all();
  password_.grab_focus();
}

void BackupPasswordDialog::setBusy(bool busy) {
  busy_ = busy;
  confirmButton().set_sensitive(!busy);
  password_.set_sensitive(!busy);
}

Task<BackupPasswordOutcome> askBackupPassword(Gtk::Widget& view, data::BackupContents contents) {
  auto dialog = std::make_unique<BackupPasswordDialog>(view);
  auto lifetime = std::make_shared<app::ViewLifetime>(*dialog);
  for (;;) {
    const int response = co_await app::awaitResponse(*dialog);
    if (response != app::FormDialog::kConfirm) co_return BackupPasswordOutcome{};
    // A confirm while an unlock is running is ignored, so two unlocks never overlap.
    if (dialog->busy()) continue;
    dialog->setBusy(true);
    BackupPasswordOutcome::Kind kind = BackupPasswordOutcome::Kind::invalid;
    bool wrong = false;
    std::optional<data::BackupContents> unlocked;
    try {
      Task<data::BackupContents> opening = unlockWith(contents, dialog->passwordField().get_text().raw());
      unlocked = co_await opening;
      kind = BackupPasswordOutcome::Kind::unlocked;
    } catch (const data::WrongPasswordException&) {
      wrong = true;
    } catch (...) {
      kind = BackupPasswordOutcome::Kind::invalid;
    }
    // A dialog closed during the unlock returns the default outcome, cancelled.
    if (!lifetime->alive()) co_return BackupPasswordOutcome{};
    if (wrong) {
      dialog->setBusy(false);
      dialog->passwordField().set_text(Glib::ustring());
      dialog->rejectField(dialog->passwordField(), appTexts().wrongPassword());
      continue;
    }
    // Either unlocked with the opened contents or invalid with none; the dialog is destroyed when
    // the coroutine returns.
    co_return BackupPasswordOutcome{kind, std::move(unlocked)};
  }
}

}  // namespace vidaroradi::features
