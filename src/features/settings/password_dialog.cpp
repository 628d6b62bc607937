/*
 * Runs the dialog that sets, changes or removes the data's password. PasswordDialog adds its
 * fields according to the action, checks them when confirmed and compares the repetition while it
 * is typed. showPasswordDialog loops over the dialog's responses: anything but confirm ends it,
 * while a busy or invalid confirm leaves it open. For set and change it first inspects the
 * databases set aside under "replaced" in the background, lists what will be encrypted or deleted
 * and waits for the teacher's agreement. The change then runs through runGuardedExplained; success
 * ends the dialog and failure makes it ready for another try.
 */
#include "features/settings/password_dialog.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "app/app_texts.h"
#include "app/data_services.h"
#include "app/views/dialogs.h"
#include "app/views/run_guarded.h"
#include "app/views/view_lifetime.h"
#include "data/async/main_loop.h"
#include "data/storage/set_aside_encryption.h"

namespace vidaroradi::features {

using app::appTexts;

namespace {

// Every action returns a text; remove reaches the return after the switch.
std::string successMessage(PasswordAction action) {
  switch (action) {
    case PasswordAction::set: return appTexts().passwordSet();
    case PasswordAction::change: return appTexts().passwordChanged();
    case PasswordAction::remove: break;
  }
  return appTexts().passwordRemoved();
}

std::optional<std::string> warningFor(PasswordAction action) {
  // Removing a password gets no warning above the fields.
  if (action == PasswordAction::remove) return std::nullopt;
  return appTexts().passwordWarning();
}

// What a new password does to the plain databases under "replaced": which are encrypted
// and which (damaged beyond opening) are deleted, as the teacher is told before.
struct SetAsidePlan {
  std::string encrypted;  // one path a line
  std::string deleted;    // one path and its reason a line
  // The damaged files, passed on to changePassword along with the new password.
  std::vector<std::filesystem::path> damaged;
};

// Damage::none shares the unreadable text, although planFor never sends an undamaged database
// here.
std::string reasonFor(data::SetAsideDatabase::Damage damage) {
  switch (damage) {
    case data::SetAsideDatabase::Damage::foreign: return appTexts().setAsideForeign();
    case data::SetAsideDatabase::Damage::newerVersion: return appTexts().setAsideNewer();
    case data::SetAsideDatabase::Damage::unreadable:
    case data::SetAsideDatabase::Damage::none: break;
  }
  return appTexts().setAsideUnreadable();
}

SetAsidePlan planFor(const data::AppPaths& paths, const std::vector<data::SetAsideDatabase>& found) {
  SetAsidePlan plan;
  for (const auto& database : found) {
    // Paths are shown relative to the data root: root "/home/t/v" and file
    // "/home/t/v/replaced/a/d.db" give "replaced/a/d.db".
    const std::string name = database.file.lexically_relative(paths.root).string();
    if (database.damage == data::SetAsideDatabase::Damage::none) {
      // A newline goes only between entries, never before the first.
      plan.encrypted += (plan.encrypted.empty() ? "" : "\n") + name;
    } else {
      plan.deleted += (plan.deleted.empty() ? "" : "\n") + name + " (" + reasonFor(database.damage) + ")";
      plan.damaged.push_back(database.file);
    }
  }
  return plan;
}

// Either part may be missing; when both are there, a blank line separates them.
std::string messageFor(const SetAsidePlan& plan) {
  std::string message;
  if (!plan.encrypted.empty()) message = appTexts().plainReplacedMessage(plan.encrypted);
  if (!plan.deleted.empty()) {
    if (!message.empty()) message += "\n\n";
    message += appTexts().damagedReplacedMessage(plan.deleted);
  }
  return message;
}

Task<std::vector<data::SetAsideDatabase>> inspectSetAside(app::ServiceContainer& services) {
  const auto* paths = services.read(app::services::appPaths).value();
  // Without known paths nothing is inspected, the list is empty, and no confirmation is asked.
  if (!paths) return readyTask(std::vector<data::SetAsideDatabase>{});
  return runInBackground<std::vector<data::SetAsideDatabase>>(
      [paths = *paths] { return data::inspectSetAsideDatabases(paths); });
}

Task<void> changeInto(std::shared_ptr<data::DatabaseSession> session,
                      std::optional<std::string> password, std::vector<std::filesystem::path> damaged) {
  co_await session->changePassword(std::move(password), std::move(damaged));
}

// Only a full disk gets a text of its own; other failures get no explanation from here.
std::optional<std::string> explainFailure(std::exception_ptr failure) {
  if (data::isDiskFullError(failure)) return appTexts().diskFullNothingChanged();
  return std::nullopt;
}

}  // namespace

std::string passwordActionLabel(PasswordAction action) {
  switch (action) {
    case PasswordAction::set: return appTexts().setPassword();
    case PasswordAction::change: return appTexts().changePassword();
    case PasswordAction::remove: break;
  }
  return appTexts().removePassword();
}

PasswordDialog::PasswordDialog(Gtk::Widget& view, PasswordAction action)
    : app::FormDialog(view, passwordActionLabel(action), passwordActionLabel(action),
                 action == PasswordAction::remove ? app::ButtonStyle::destructive
                                                  : app::ButtonStyle::primary,
                 warningFor(action)),
      action_(action) {
  const auto& texts = appTexts();
  // Each field under its name: a placeholder would vanish with the first typed character.
  const auto add = [this](Gtk::Entry& field, const std::string& name) {
    app::makePasswordField(field, name);
    // The name stands as a label above the field, so the placeholder set by makePasswordField is
    // cleared.
    field.set_placeholder_text("");
    submitOnEnter(field);
    fields().pack_start(*app::labelledField(name, field), Gtk::PACK_SHRINK);
  };
  if (hasCurrent()) add(current_, texts.currentPassword());
  if (hasNew()) {
    add(new_, texts.newPassword());
    add(repeat_, texts.repeatPassword());
    new_.signal_changed().connect([this] { compareAsTyped(); });
    repeat_.signal_changed().connect([this] { compareAsTyped(); });
  }
  show_all();
  (hasCurrent() ? current_ : new_).grab_focus();
}

std::optional<std::string> PasswordDialog::validate(
    const std::function<bool(const std::string&)>& checkPassword) {
  const auto& texts = appTexts();
  std::optional<std::string> problem;
  // Compared exactly as typed: blanks are part of a password.
  if (hasCurrent() && !checkPassword(current_.get_text().raw())) {
    problem = texts.wrongPassword();
    rejectField(current_, *problem);
  } else if (hasNew() && new_.get_text().empty()) {
    problem = texts.passwordRequired();
    rejectField(new_, *problem);
  } else if (hasNew() && new_.get_text() != repeat_.get_text()) {
    problem = texts.passwordsDiffer();
    rejectField(repeat_, *problem);
  }
  return problem;
}

void PasswordDialog::compareAsTyped() {
  const std::string typed = new_.get_text().raw();
  const std::string repeated = repeat_.get_text().raw();
  // Differs once the repetition leaves the new password's path or is as long without
  // matching; while it is still being typed along it, nothing is said yet.
  const bool differs = !repeated.empty() && (!typed.starts_with(repeated) ||
                                             (repeated.size() >= typed.size() && repeated != typed));
  const auto shown = error();
  const bool showingMismatch = shown && *shown == appTexts().passwordsDiffer();
  // The line changes only when the state flips, and the mismatch line is cleared only if it is the
  // one shown, so typing does not hide any other error.
  if (differs && !showingMismatch) {
    setError(appTexts().passwordsDiffer());
    repeat_.get_style_context()->add_class("error");
  } else if (!differs && showingMismatch) {
    setError(std::nullopt);
    repeat_.get_style_context()->remove_class("error");
  }
}

std::optional<std::string> PasswordDialog::newPassword() const {
  if (!hasNew()) return std::nullopt;
  // Returned exactly as typed, without trimming.
  return new_.get_text().raw();
}

void PasswordDialog::setBusy(bool busy) {
  busy_ = busy;
  confirmButton().set_sensitive(!busy);
}

Task<void> showPasswordDialog(Gtk::Widget& view, app::ServiceContainer& services,
                              PasswordAction action) {
  // The dialog lives until this coroutine returns; the two lifetimes tell whether the dialog and
  // the calling view still exist after each wait.
  auto dialog = std::make_unique<PasswordDialog>(view, action);
  auto lifetime = std::make_shared<app::ViewLifetime>(*dialog);
  auto caller = std::make_shared<app::ViewLifetime>(view);
  for (;;) {
    const int response = co_await app::awaitResponse(*dialog);
    // Any other response, including closing the window, ends the dialog without a change.
    if (response != app::FormDialog::kConfirm) co_return;
    // A confirm during the background work is ignored.
    if (dialog->busy()) continue;
    auto session = services.notifier(app::services::databaseSession).session();
    // Without an open session every current password is refused as wrong.
    const auto problem = dialog->validate([&session](const std::string& candidate) {
      return session && session->checkPassword(candidate);
    });
    if (problem) continue;
    // A password must not leave plain copies of the data behind: older data set aside by an
    // import are encrypted with it, after the teacher has seen which files they are, and
    // which of them cannot be encrypted and go, and why.
    std::vector<std::filesystem::path> damaged;
    if (action != PasswordAction::remove) {
      dialog->setBusy(true);
      Task<std::vector<data::SetAsideDatabase>> inspecting = inspectSetAside(services);
      const auto found = co_await inspecting;
      // The dialog may have gone while the inspection ran.
      if (!lifetime->alive()) co_return;
      dialog->setBusy(false);
      const auto* paths = services.read(app::services::appPaths).value();
      if (!found.empty() && paths) {
        const auto& texts = appTexts();
        const SetAsidePlan plan = planFor(*paths, found);
        const std::string message = messageFor(plan);
        const bool agreed = co_await app::confirm(*dialog, texts.plainReplacedTitle(), message,
                                                  texts.encryptReplaced(), !plan.deleted.empty());
        if (!lifetime->alive()) co_return;
        // Declining goes back to the dialog with its fields as they were.
        if (!agreed) continue;
        damaged = plan.damaged;
      }
    }
    dialog->setBusy(true);
    std::function<Task<void>()> change = [session, password = dialog->newPassword(), damaged] {
      // A missing session turns into an exception inside the guarded run, not a null dereference.
      if (!session) throw std::logic_error("Database is not open");
      return changeInto(session, password, damaged);
    };
    // The toasts belong to the main window, where the calling card is.
    Gtk::Widget& toastView = caller->alive() ? *caller->get() : static_cast<Gtk::Widget&>(*dialog);
    const bool ok = co_await app::runGuardedExplained(toastView, std::move(change),
                                                      successMessage(action), explainFailure);
    // After success the coroutine returns and the unique_ptr destroys the dialog.
    if (ok) co_return;
    if (!lifetime->alive()) co_return;
    // After a failure the confirm button works again, so the teacher can try once more.
    dialog->setBusy(false);
  }
}

}  // namespace vidaroradi::features
