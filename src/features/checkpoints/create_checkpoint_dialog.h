#pragma once

// Asks for the label of a manual checkpoint. The text comes back as typed, also empty:
// trimming and dropping an empty label are the repository's job.

#include <gtkmm/widget.h>

#include <optional>
#include <string>

#include "data/async/task.h"

namespace vidaroradi::features {

// The entered label, or none when the dialog was cancelled or closed.
Task<std::optional<std::string>> showCreateCheckpointDialog(Gtk::Widget& view);

}  // namespace vidaroradi::features
