/*
 * Shows the locked screen and tries to unlock the database with the typed password. Both Enter in
 * the field and the unlock button call submit(), which ignores input while busy and starts
 * attempt(). attempt() asks the database session to unlock. If the screen still exists afterwards,
 * it shows the failure text, the wrong-password line or neither. The forgot-password button
 * appears after a failed or wrong attempt; pressing it swaps the button for the ways forward.
 */
#include "features/settings/unlock_screen.h"

#include <memory>

#include "app/app_texts.h"
#include "app/data_services.h"
#include "app/views/accessible.h"
#include "app/views/view_lifetime.h"
#include "features/settings/data_ways_forward.h"

namespace vidaroradi::features {

using app::appTexts;

UnlockScreen::UnlockScreen(app::ServiceContainer& services)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), services_(services) {
  const auto& texts = appTexts();
  get_style_context()->add_class("unlock-screen");
  card_.get_style_context()->add_class("card");
  // At least 360 pixels wide; -1 leaves the height to the content.
  card_.set_size_request(360, -1);
  card_.set_halign(Gtk::ALIGN_CENTER);
  card_.set_valign(Gtk::ALIGN_CENTER);

  auto* title = Gtk::make_managed<Gtk::Label>(texts.lockedTitle());
  title->get_style_context()->add_class("card-title");
  title->set_xalign(0);
  auto* description = Gtk::make_managed<Gtk::Label>(texts.lockedDescription());
  description->get_style_context()->add_class("muted");
  description->set_xalign(0);
  description->set_line_wrap(true);
  description->set_max_width_chars(40);
  card_.pack_start(*title, Gtk::PACK_SHRINK);
  card_.pack_start(*description, Gtk::PACK_SHRINK);

  password_.set_visibility(false);
  password_.set_invisible_char(U'•');
  password_.set_input_purpose(Gtk::INPUT_PURPOSE_PASSWORD);
  password_.set_placeholder_text(texts.passwordPlaceholder());
  app::setAccessibleName(password_, texts.passwordPlaceholder());
  password_.signal_activate().connect([this] { submit(); });
  card_.pack_start(password_, Gtk::PACK_SHRINK);

  wrong_.set_text(texts.wrongPassword());
  wrong_.set_xalign(0);
  // no_show_all keeps the show_all() call below from revealing wrong_, failure_, forgot_ and the
  // ways forward. Only attempt() or the forgot button shows them.
  wrong_.set_no_show_all(true);
  card_.pack_start(wrong_, Gtk::PACK_SHRINK);
  failure_.set_xalign(0);
  failure_.set_line_wrap(true);
  failure_.set_no_show_all(true);
  card_.pack_start(failure_, Gtk::PACK_SHRINK);

  unlock_ = app::makeButton(texts.unlock(), "changes-allow-symbolic", app::ButtonStyle::primary);
  unlock_->signal_clicked().connect([this] { submit(); });
  card_.pack_start(*unlock_, Gtk::PACK_SHRINK);

  forgot_ = app::makeButton(texts.forgotPassword(), app::ButtonStyle::ghost);
  forgot_->set_halign(Gtk::ALIGN_START);
  forgot_->set_no_show_all(true);
  forgot_->signal_clicked().connect([this] {
    forgot_->hide();
    waysForward_->show();
    // The ways forward are where the teacher goes next.
    static_cast<DataWaysForward*>(waysForward_)->restoreButton().grab_focus();
  });
  card_.pack_start(*forgot_, Gtk::PACK_SHRINK);
  auto* ways = Gtk::make_managed<DataWaysForward>(services_, texts.forgotPasswordWayForward());
  ways->set_no_show_all(true);
  ways->hide();
  waysForward_ = ways;
  card_.pack_start(*ways, Gtk::PACK_SHRINK);

  pack_start(card_, Gtk::PACK_EXPAND_WIDGET);
  show_all();
  // Focuses the field each time the screen is mapped, so typing can start at once.
  signal_map().connect([this] { password_.grab_focus(); });
}

void UnlockScreen::submit() {
  // Enter in the field still reaches here while only the button is insensitive. This check stops a
  // second attempt while one is running.
  if (busy_) return;
  (void)attempt(password_.get_text());
}

void UnlockScreen::setBusy(bool busy) {
  busy_ = busy;
  unlock_->set_sensitive(!busy);
}

Task<void> UnlockScreen::attempt(std::string password) {
  setBusy(true);
  ++attempts_;
  // Taken before the await. After unlocking, this screen may be gone, and alive() tells whether
  // its members may still be touched.
  auto lifetime = std::make_shared<app::ViewLifetime>(*this);
  bool unlocked = false;
  std::string failure;
  try {
    auto& notifier = services_.notifier(app::services::databaseSession);
    // Gives false for a wrong password. An exception is any other failure, and its text is kept
    // for the failure line.
    unlocked = co_await notifier.require().unlock(std::move(password));
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "Unknown error";
  }
  // On success the gate has already put the shell in this screen's place.
  if (!lifetime->alive()) co_return;
  setBusy(false);
  // A failure hides the wrong-password line and shows the error; the field keeps what was typed.
  if (!failure.empty()) {
    wrong_.hide();
    failure_.set_text(appTexts().errorMessage(failure));
    failure_.show();
    // forgot_ is offered only while the ways forward are hidden, so once they are open they stay
    // open.
    if (!waysForward_->get_visible()) forgot_->show();
    co_return;
  }
  failure_.hide();
  // When the screen is still alive after a true result, both lines are simply hidden.
  wrong_.set_visible(!unlocked);
  if (!unlocked && !waysForward_->get_visible()) forgot_->show();
  if (!unlocked) {
    // A wrong password clears the field and focuses it for retyping.
    password_.set_text("");
    password_.grab_focus();
  }
}

}  // namespace vidaroradi::features
