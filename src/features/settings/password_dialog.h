#pragma once

// Sets, changes or removes the password of the data. The dialog checks what was typed, then
// runs the change itself (the one dialog that writes: the change must happen while it shows
// its busy state) and closes only when the change succeeded.

#include <gtkmm/entry.h>

#include <optional>
#include <string>

#include "app/services/service_container.h"
#include "data/async/task.h"
#include "app/views/form_dialog.h"

namespace vidaroradi::features {

enum class PasswordAction { set, change, remove };

// "Passwort festlegen", "Passwort ändern", "Passwort entfernen".
std::string passwordActionLabel(PasswordAction action);

class PasswordDialog : public app::FormDialog {
 public:
  PasswordDialog(Gtk::Widget& view, PasswordAction action);

  PasswordAction action() const { return action_; }
  // The fields the action has; null for those it has not.
  Gtk::Entry* currentField() { return hasCurrent() ? &current_ : nullptr; }
  Gtk::Entry* newField() { return hasNew() ? &new_ : nullptr; }
  Gtk::Entry* repeatField() { return hasNew() ? &repeat_ : nullptr; }

  // The first failed check, in order: wrong current password, empty
  // new password, repeat differs. Shows it on the error line and marks and focuses the field
  // at fault; none when everything holds (the line stays).
  std::optional<std::string> validate(const std::function<bool(const std::string&)>& checkPassword);

  // The new password (none for remove), after validate().
  std::optional<std::string> newPassword() const;

  bool busy() const { return busy_; }
  void setBusy(bool busy);

 private:
  bool hasCurrent() const { return action_ != PasswordAction::set; }
  bool hasNew() const { return action_ != PasswordAction::remove; }
  // Says at once when the repetition can no longer match the new password, and takes it
  // back when it does.
  void compareAsTyped();

  PasswordAction action_;
  Gtk::Entry current_;
  Gtk::Entry new_;
  Gtk::Entry repeat_;
  bool busy_ = false;
};

// Opens the dialog for the action and completes when it closes.
Task<void> showPasswordDialog(Gtk::Widget& view, app::ServiceContainer& services,
                              PasswordAction action);

}  // namespace vidaroradi::features
