#pragma once

// The frame of the app's form dialogs: a modal dialog over the view's window, with its title
// (and an optional warning) above the fields, an inline error line below them, and
// "Abbrechen" beside the confirm button. The dialogs built on it only return what was entered.

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/dialog.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <optional>
#include <string>

#include "app/views/accessible.h"
#include "app/views/error_text.h"

namespace vidaroradi::app {

class FormDialog : public Gtk::Dialog {
 public:
  static constexpr int kConfirm = Gtk::RESPONSE_OK;
  static constexpr int kCancel = Gtk::RESPONSE_CANCEL;

  // Over the view's window.
  FormDialog(Gtk::Widget& view, const std::string& title, const std::string& confirmLabel,
             ButtonStyle confirmStyle, const std::optional<std::string>& warning = std::nullopt);
  // Not over any window yet; placeOver() puts it there. Such a dialog shows only its children
  // until it has been placed: the toplevel is positioned when it is first mapped, so one
  // mapped before placeOver() stays at the screen's top-left corner.
  FormDialog(const std::string& title, const std::string& confirmLabel, ButtonStyle confirmStyle,
             const std::optional<std::string>& warning = std::nullopt);

  // Makes the dialog modal over the view's window and centred on it (placeDialogOver).
  void placeOver(Gtk::Widget& view);

  // The box the fields go into, between the title and the error line.
  Gtk::Box& fields() { return fields_; }
  Gtk::Button& confirmButton() { return *confirm_; }

  // Shows the error line with the text (none hides it and unmarks a rejected field).
  void setError(const std::optional<std::string>& text);
  std::optional<std::string> error() const;
  // Shows the error for one field: the line with the text, the field marked and focused.
  void rejectField(Gtk::Entry& field, const std::string& text);

  // The name typed into the field, trimmed of white space and zero-width characters at both
  // ends. None when nothing is left (the field is rejected with `missing`) or when it holds a
  // control character (rejected with "Der Name darf keine Steuerzeichen enthalten.").
  std::optional<std::string> acceptName(Gtk::Entry& field, const std::string& missing);

  // Makes Enter in the field act as the confirm button.
  void submitOnEnter(Gtk::Entry& field);

 private:
  Gtk::Box fields_{Gtk::ORIENTATION_VERTICAL, 8};
  ErrorText error_;
  Gtk::Button* confirm_ = nullptr;
  Gtk::Entry* rejected_ = nullptr;
};

// Makes a dialog modal and transient for the view's main window, centred on it (when the
// view is in a window). Every dialog of the program opens this way, before it is first shown.
void placeDialogOver(Gtk::Window& dialog, Gtk::Widget& view);

// A field under its label, as one managed group for a form's fields box.
Gtk::Box* labelledField(const std::string& label, Gtk::Widget& field);

// A single-line field that hides what is typed behind "•".
void makePasswordField(Gtk::Entry& field, const std::string& name);

}  // namespace vidaroradi::app
