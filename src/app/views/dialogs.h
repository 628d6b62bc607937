#pragma once

// The two standard dialogs. Both are modal, are awaited through their response signal (never
// a nested main loop) and only return what the user chose; the caller makes any change.

#include <gtkmm/dialog.h>
#include <gtkmm/widget.h>

#include <optional>
#include <string>

#include "data/async/task.h"

namespace vidaroradi::app {

// The next response of a dialog that is already shown.
Task<int> awaitResponse(Gtk::Dialog& dialog);

// "Abbrechen" (false) and the confirm label (true); closing the dialog otherwise gives false.
Task<bool> confirm(Gtk::Widget& view, std::string title, std::string message,
                   std::string confirmLabel, bool destructive = false);

// A one-line text prompt; the trimmed text, or none when it was cancelled or closed. A blank
// text shows requiredMessage ("Bitte einen Namen eingeben." when none is given; one with a
// control character "Der Name darf keine Steuerzeichen enthalten.") and keeps the dialog open.
Task<std::optional<std::string>> promptText(Gtk::Widget& view, std::string title,
                                            std::string message, std::string confirmLabel,
                                            std::optional<std::string> initial = std::nullopt,
                                            std::optional<std::string> placeholder = std::nullopt,
                                            std::optional<std::string> requiredMessage = std::nullopt);

// Trims white space and zero-width characters (Unicode aware) from both ends.
std::string trimText(const std::string& text);

}  // namespace vidaroradi::app
