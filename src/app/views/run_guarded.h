#pragma once

#include <gtkmm/widget.h>

#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "data/async/task.h"

namespace vidaroradi::app {

// Runs a user action and waits for it. On success it shows the success message (if any) as
// a toast and gives true; on any failure the error toast "Fehler: " and the failure's text,
// and false. The failure never escapes. When the view has left the screen by then, the
// success goes unsaid but the failure is shown by the toaster of the window it was in.
// With a failure message (a German sentence) the toast reads "Fehler: " and that sentence,
// and the failure's own text becomes the toast's tooltip.
Task<bool> runGuarded(Gtk::Widget& view, std::function<Task<void>()> action,
                      std::optional<std::string> successMessage = std::nullopt,
                      std::optional<std::string> failureMessage = std::nullopt);

// A German sentence for a failure the teacher can act on (a full disk, say), or none for the
// failure's own text.
using FailureExplanation = std::function<std::optional<std::string>(std::exception_ptr)>;

// runGuarded whose failure toast reads "Fehler: " and the explanation's sentence when it gives
// one (the failure's own text then becomes the tooltip).
Task<bool> runGuardedExplained(Gtk::Widget& view, std::function<Task<void>()> action,
                               std::optional<std::string> successMessage,
                               FailureExplanation explain);

// The same for an action that finishes at once.
Task<bool> runGuardedNow(Gtk::Widget& view, std::function<void()> action,
                         std::optional<std::string> successMessage = std::nullopt);

}  // namespace vidaroradi::app
