/*
 * Shows the auto-backup status and sends the user's changes back to the notifier. The constructor
 * builds three labels, three buttons and the keep choice, subscribes to status updates and shows
 * the current status once. Every widget update goes through show, which rewrites folder, keep
 * choice, button states and state text from the status; the buttons and the combo box only call
 * setFolder, setKeep or runNow and never change the widgets themselves.
 */
#include "features/settings/auto_backup_panel.h"

#include <memory>
#include <string>

#include "app/app_services.h"
#include "app/app_texts.h"
#include "app/views/accessible.h"
#include "app/views/labels.h"
#include "app/views/run_guarded.h"
#include "app/views/view_lifetime.h"
#include "features/settings/settings_card.h"
#include "l10n/formatting.h"

namespace vidaroradi::features {

using app::appTexts;

namespace {

// A plain function: GCC 12 mishandles temporaries in coroutine bodies.
Task<std::optional<std::string>> askForFolder(app::ServiceContainer& services) {
  // Not a coroutine, so a missing chooser throws at the call inside chooseFolder's body.
  auto* chooser = services.read(app::services::platform)->fileChooser();
  if (!chooser) throw std::logic_error("No file chooser registered");
  return chooser->chooseFolder(appTexts().autoBackupChooseFolderTitle());
}

// Runs the backup; a failure shows on the panel itself, so nothing else is said here.
Task<void> backUpNow(app::ServiceContainer& services) {
  (void)co_await services.notifier(app::services::autoBackup).runNow();
}

}  // namespace

AutoBackupPanel::AutoBackupPanel(app::ServiceContainer& services)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8), services_(services) {
  const auto& texts = appTexts();
  get_style_context()->add_class("auto-backup");
  auto* title = app::makeLabel(texts.autoBackupTitle(), "field-label");
  title->set_xalign(0);
  pack_start(*title, Gtk::PACK_SHRINK);

  // The three labels share left alignment and wrapping; only state_ and encrypted_ are muted.
  for (Gtk::Label* label : {&folder_, &state_, &encrypted_}) {
    label->set_xalign(0);
    label->set_line_wrap(true);
    label->set_selectable(false);
  }
  state_.get_style_context()->add_class("muted");
  encrypted_.get_style_context()->add_class("muted");
  encrypted_.set_text(texts.autoBackupEncryptedNote());
  // no_show_all keeps the constructor's show_all from revealing the note; show alone decides its
  // visibility.
  encrypted_.set_no_show_all(true);
  pack_start(folder_, Gtk::PACK_SHRINK);

  choose_ = app::makeButton(texts.autoBackupChooseFolder(), "folder-open-symbolic",
                            app::ButtonStyle::outline);
  // The returned task is dropped; chooseFolder checks its own ViewLifetime before acting on the
  // choice.
  choose_->signal_clicked().connect([this] { (void)chooseFolder(); });
  turnOff_ = app::makeButton(texts.autoBackupTurnOff(), app::ButtonStyle::ghost);
  turnOff_->set_no_show_all(true);  // shown only while a folder is chosen
  turnOff_->signal_clicked().connect(
      [this] { services_.notifier(app::services::autoBackup).setFolder(std::nullopt); });
  now_ = app::makeButton(texts.autoBackupNow(), "document-save-symbolic",
                         app::ButtonStyle::outline);
  // The backup runs through runGuarded on the panel; backUpNow itself reports nothing.
  now_->signal_clicked().connect([this] {
    std::function<Task<void>()> action = [this] { return backUpNow(services_); };
    (void)app::runGuarded(*this, std::move(action));
  });
  pack_start(*makeButtonRow({choose_, now_, turnOff_}), Gtk::PACK_SHRINK);

  auto* keepRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* keepLabel = app::makeLabel(texts.autoBackupKeep());
  keepRow->pack_start(*keepLabel, Gtk::PACK_SHRINK);
  // Each choice has its count as both id and text, so the active id parses back with stoi.
  for (int count : app::AutoBackupNotifier::keepChoices) {
    keep_.append(std::to_string(count), std::to_string(count));
  }
  app::setAccessibleName(keep_, texts.autoBackupKeep());
  keep_.signal_changed().connect([this] {
    // showing_ is set while show selects the reported count, so that change is not sent back as a
    // setKeep.
    if (showing_) return;
    const std::string id = keep_.get_active_id();
    // An empty id means nothing is selected, for example when the status's count is not among
    // keepChoices.
    if (id.empty()) return;
    services_.notifier(app::services::autoBackup).setKeep(std::stoi(id));
  });
  keepRow->pack_start(keep_, Gtk::PACK_SHRINK);
  pack_start(*keepRow, Gtk::PACK_SHRINK);
  pack_start(state_, Gtk::PACK_SHRINK);
  pack_start(encrypted_, Gtk::PACK_SHRINK);

  // The subscription is kept in a member, held as long as the panel.
  status_ = services_.listen<app::AutoBackupStatus>(
      app::services::autoBackup, [this](const app::AutoBackupStatus& s) { show(s); });
  show_all();
  // Runs after show_all so show's set_visible calls on turnOff_ and encrypted_ decide the final
  // visibility.
  show(services_.read(app::services::autoBackup));
}

void AutoBackupPanel::show(const app::AutoBackupStatus& status) {
  const auto& texts = appTexts();
  // Guards only the combo box update; the flag is cleared before the other widgets change.
  showing_ = true;
  folder_.set_text(status.folder ? texts.autoBackupFolder(*status.folder)
                                 : texts.autoBackupOffStatus());
  keep_.set_active_id(std::to_string(status.keep));
  showing_ = false;
  turnOff_->set_visible(status.folder.has_value());
  // "Jetzt sichern" needs a folder and no backup already running.
  now_->set_sensitive(status.folder.has_value() && !status.running);
  // Running wins over a failure, a failure over the last backup time, and "none" is the fallback.
  if (status.running) {
    state_.set_text(texts.autoBackupRunning());
  } else if (status.failure) {
    state_.set_text(*status.failure);
  } else if (status.last) {
    state_.set_text(texts.autoBackupLast(l10n::formatDateTime(*status.last)));
  } else {
    state_.set_text(texts.autoBackupNone());
  }
  state_.get_style_context()->remove_class("error-text");
  // The error style is cleared first, then set again only for a failure while no backup runs.
  if (status.failure && !status.running) state_.get_style_context()->add_class("error-text");
  encrypted_.set_visible(status.folder.has_value() && status.encrypted);
}

Task<void> AutoBackupPanel::chooseFolder() {
  // Taken before the await: the chooser may outlast the panel, and setFolder is called only if the
  // panel is still on screen.
  auto lifetime = std::make_shared<app::ViewLifetime>(*this);
  auto chosen = co_await askForFolder(services_);
  if (!chosen || !lifetime->onScreen()) co_return;
  services_.notifier(app::services::autoBackup).setFolder(*chosen);
}

}  // namespace vidaroradi::features
