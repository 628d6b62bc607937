#pragma once

// The frame of the settings and checkpoint dialogs: a modal dialog over the view's window,
// with its title (and an optional warning) above the fields, an inline error line below
// them, and "Abbrechen" beside the confirm button. The dialogs built on it only return what
// was entered.

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/dialog.h>
#include <gtkmm/entry.h>

#include <optional>
#include <string>

#include "app/views/accessible.h"
#include "app/views/error_text.h"
#include "data/async/task.h"

namespace vidaroradi::features {

class FormDialog : public Gtk::Dialog {
 public:
  static constexpr int kConfirm = Gtk::RESPONSE_OK;
  static constexpr int kCancel = Gtk::RESPONSE_CANCEL;

  FormDialog(Gtk::Widget& view, const std::string& title, const std::string& confirmLabel,
             app::ButtonStyle confirmStyle,
             const std::optional<std::string>& warning = std::nullopt);

  // The box the fields go into, between the title and the error line.
  Gtk::Box& fields() { return fields_; }
  Gtk::Button& confirmButton() { return *confirm_; }

  // Shows the error line with the text (none hides it).
  void setError(const std::optional<std::string>& text);
  std::optional<std::string> error() const;

  // Makes Enter in the field act as the confirm button.
  void submitOnEnter(Gtk::Entry& field);

 private:
  Gtk::Box fields_{Gtk::ORIENTATION_VERTICAL, 8};
  app::ErrorText error_;
  Gtk::Button* confirm_ = nullptr;
};

// A single-line field that hides what is typed behind "•".
void makePasswordField(Gtk::Entry& field, const std::string& name);

}  // namespace vidaroradi::features
