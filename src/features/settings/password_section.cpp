/*
 * Shows the password card and keeps its description and buttons in step with the database session.
 * The constructor subscribes to the session state and calls follow() once, and each notification
 * calls it again. follow() rebuilds the buttons only when the encryption state it last showed has
 * changed: change and remove for an encrypted database, set for one that is not. Each button opens
 * the password dialog for its action as an operation.
 */
#include "features/settings/password_section.h"

#include <variant>

#include "app/app_texts.h"
#include "app/data_services.h"
#include "app/views/accessible.h"
#include "app/views/operation.h"
#include "features/settings/password_dialog.h"

namespace vidaroradi::features {

using app::appTexts;

namespace {

// Encrypted only while an open database says so; no state at hand counts as not encrypted.
bool isEncrypted(const app::SessionState& state) {
  const auto& value = state.value();
  if (!value) return false;
  // get_if yields null for any session alternative other than DatabaseOpen, and that case counts
  // as not encrypted.
  const auto* open = std::get_if<data::DatabaseOpen>(&*value);
  return open && open->encrypted;
}

}  // namespace

PasswordSection::PasswordSection(app::ServiceContainer& services)
    : SettingsCard(appTexts().passwordTitle(), appTexts().passwordNotSetDescription()),
      services_(services) {
  add(buttons_);
  // The subscription lives in session_, so it ends with the section.
  session_ = services_.listen<app::SessionState>(app::services::databaseSession,
                                                 [this](const auto&) { follow(); });
  // Called directly as well, so the card is filled from the start and not only after the first
  // notification.
  follow();
  show_all();
}

void PasswordSection::follow() {
  const bool encrypted = isEncrypted(services_.read(app::services::databaseSession));
  // shownEncrypted_ starts empty, so the first call always builds the buttons. Later calls with an
  // unchanged state return here and leave the existing buttons as they are.
  if (shownEncrypted_ == encrypted) return;
  shownEncrypted_ = encrypted;
  const auto& texts = appTexts();
  setDescription(encrypted ? texts.passwordEncryptedDescription()
                           : texts.passwordNotSetDescription());
  // Removing every child first keeps exactly one button row in buttons_.
  for (auto* child : buttons_.get_children()) buttons_.remove(*child);

  // open(action) makes a separate operation factory for each button. It captures this, so it
  // relies on the section outliving its own child buttons.
  auto open = [this](PasswordAction action) {
    return [this, action] { return showPasswordDialog(*this, services_, action); };
  };
  std::vector<Gtk::Widget*> row;
  if (encrypted) {
    auto* change = app::makeButton(texts.changePassword(), "document-edit-symbolic",
                                   app::ButtonStyle::outline);
    app::onOperation(*change, open(PasswordAction::change));
    auto* remove = app::makeButton(texts.removePassword(), "changes-allow-symbolic",
                                   app::ButtonStyle::outline);
    app::onOperation(*remove, open(PasswordAction::remove));
    row = {change, remove};
  } else {
    auto* set = app::makeButton(texts.setPassword(), "changes-prevent-symbolic",
                                app::ButtonStyle::primary);
    app::onOperation(*set, open(PasswordAction::set));
    row = {set};
  }
  buttons_.pack_start(*makeButtonRow(row), Gtk::PACK_SHRINK);
  buttons_.show_all();
}

}  // namespace vidaroradi::features
