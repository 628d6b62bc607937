/*
 * Builds the Updates settings card and keeps it in step with two shared services: the
 * automatic-check setting and the update controller's status. The switch writes its state through
 * the setting's notifier, and a subscription writes later changes back into the switch, with
 * showingChoice_ breaking the loop between the two. Status changes arrive through a second
 * subscription and go to showStatus, which shows or hides the status line and the download button
 * and disables checking while a check runs. Without an update backend only the version and a note
 * are shown, and no controls are added.
 */
#include "features/settings/updates_section.h"

#include <memory>

#include "app/app_services.h"
#include "app/app_texts.h"
#include "app/update_services.h"
#include "app/views/accessible.h"
#include "app/views/run_guarded.h"

namespace vidaroradi::features {

using app::appTexts;

namespace {

// Any failure becomes a runtime_error carrying only the url, both when there is no opener and when
// opening throws, so the error shown to the user holds the address.
Task<void> openWith(std::shared_ptr<app::PlatformServices> platform, std::string url) {
  auto* opener = platform->urlOpener();
  if (!opener) throw std::runtime_error(url);
  try {
    co_await opener->open(url);
  } catch (...) {
    // The address is what the user needs to open it by hand.
    throw std::runtime_error(url);
  }
}

}  // namespace

// The description always starts with the installed version. Without a backend the constructor
// returns early, so download_ and check_ stay null and no subscription is made, which means
// showStatus is not reached.
UpdatesSection::UpdatesSection(app::ServiceContainer& services)
    : SettingsCard(appTexts().updatesTitle(), std::string()), services_(services) {
  const auto& texts = appTexts();
  hasBackend_ = services_.read(app::services::updateBackend) != nullptr;
  std::string description = texts.installedVersion(data::currentVersion().display());
  if (!hasBackend_) description += "\n" + texts.noUpdateCheck();
  setDescription(description);
  if (!hasBackend_) {
    show_all();
    return;
  }

  auto* switchLabel = Gtk::make_managed<Gtk::Label>(texts.autoUpdateCheck());
  switchLabel->set_xalign(0);
  app::setAccessibleName(autoCheck_, texts.autoUpdateCheck());
  autoCheck_.set_valign(Gtk::ALIGN_CENTER);
  switchRow_.pack_start(autoCheck_, Gtk::PACK_SHRINK);
  switchRow_.pack_start(*switchLabel, Gtk::PACK_SHRINK);
  add(switchRow_);
  // set_active below also fires this signal, so the flag keeps values that came from the setting
  // from being written straight back to it.
  autoCheck_.property_active().signal_changed().connect([this] {
    if (showingChoice_) return;
    services_.notifier(app::services::autoUpdateCheck).set(autoCheck_.get_active());
  });
  auto showChoice = [this](const bool& enabled) {
    showingChoice_ = true;
    autoCheck_.set_active(enabled);
    showingChoice_ = false;
  };
  // Subscribe first, then apply the current value once, so the switch starts in the stored
  // position and follows later changes.
  autoCheckSubscription_ = services_.listen<bool>(app::services::autoUpdateCheck, showChoice);
  showChoice(services_.read(app::services::autoUpdateCheck));

  status_.set_xalign(0);
  status_.set_line_wrap(true);
  // Kept out of show_all below, so only showStatus decides whether the line is visible; the same
  // holds for the download button.
  status_.set_no_show_all(true);
  add(status_);
  download_ = app::makeButton(texts.download(), "folder-download-symbolic",
                              app::ButtonStyle::primary);
  download_->set_no_show_all(true);
  // The status is read at the moment of the click, and nothing happens unless it is
  // UpdateAvailable. The returned task is dropped because openDownload reports its own failures.
  download_->signal_clicked().connect([this] {
    const auto& status = services_.read(app::services::updateController);
    if (const auto* available = std::get_if<data::UpdateAvailable>(&status)) {
      (void)openDownload(*this, services_, available->info);
    }
  });
  check_ = app::makeButton(texts.checkNow(), "view-refresh-symbolic", app::ButtonStyle::outline);
  // The button is made insensitive by showStatus while the status is UpdateChecking.
  check_->signal_clicked().connect([this] {
    (void)services_.notifier(app::services::updateController).check(true);
  });
  // A plain row: the download button comes and goes with the state.
  auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  buttons->pack_start(*download_, Gtk::PACK_SHRINK);
  buttons->pack_start(*check_, Gtk::PACK_SHRINK);
  add(*buttons);
  statusSubscription_ = services_.listen<data::UpdateStatus>(
      app::services::updateController,
      [this](const data::UpdateStatus& status) { showStatus(status); });
  // show_all runs before showStatus, so showStatus has the final say over the status line and the
  // download button.
  show_all();
  showStatus(services_.read(app::services::updateController));
}

// Each call first removes both style classes and replaces the attributes, so nothing from the
// previous status is carried over. Example: UpdateFailed gives updateCheckFailed with muted and
// error styling. A status that is none of the three handled here, such as UpdateChecking, leaves
// line empty and hides the label, and the check button goes insensitive.
void UpdatesSection::showStatus(const data::UpdateStatus& status) {
  const auto& texts = appTexts();
  auto style = status_.get_style_context();
  style->remove_class("muted");
  style->remove_class("error-text");
  // Starts as an empty list; setting it clears the semibold weight left by an earlier available
  // status.
  Pango::AttrList attributes(pango_attr_list_new(), false);
  std::optional<std::string> line;
  const auto* available = std::get_if<data::UpdateAvailable>(&status);
  if (std::holds_alternative<data::UpdateUpToDate>(status)) {
    line = texts.upToDate();
    style->add_class("muted");
  } else if (std::holds_alternative<data::UpdateFailed>(status)) {
    line = texts.updateCheckFailed();
    style->add_class("muted");
    style->add_class("error-text");
  } else if (available) {
    line = texts.updateAvailableVersion(available->info.version.display());
    auto weight = Pango::Attribute::create_attr_weight(Pango::WEIGHT_SEMIBOLD);
    attributes.insert(weight);
  }
  status_.set_attributes(attributes);
  status_.set_text(line.value_or(""));
  status_.set_visible(line.has_value());
  download_->set_visible(available != nullptr);
  check_->set_sensitive(!std::holds_alternative<data::UpdateChecking>(status));
}

// The platform pointer and the url are copied into the action, so it does not depend on info
// staying alive. runGuarded handles a thrown error, and its result is ignored.
Task<void> openDownload(Gtk::Widget& view, app::ServiceContainer& services, data::UpdateInfo info) {
  auto platform = services.read(app::services::platform);
  std::function<Task<void>()> action = [platform, url = info.url] { return openWith(platform, url); };
  (void)co_await app::runGuarded(view, std::move(action));
}

}  // namespace vidaroradi::features
