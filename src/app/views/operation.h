#pragma once

// One operation at a time per control. A control that starts an operation (a dialog and the
// write after it, a move, a report) is insensitive until the operation has ended, so a double
// click or a second Enter starts it only once. The views connect such controls through
// onOperation instead of signal_clicked, and say whether a control can be used at all
// through setAvailable, which a running operation does not override.

#include <gtkmm/button.h>

#include <functional>

#include "data/async/task.h"

namespace vidaroradi::app {

// Runs start() on every click; the button stays insensitive while the task it gave runs.
void onOperation(Gtk::Button& button, std::function<Task<void>()> start);

// Whether the control can be used (e.g. "Nach oben" is not on the first row). It becomes
// sensitive only when it is available and no operation it started is running.
void setAvailable(Gtk::Widget& control, bool available);

// Runs an operation started by the control: insensitive meanwhile, the keyboard focus given
// back to it afterwards when it had it and nothing else took it.
Task<void> runOperation(Gtk::Widget& control, std::function<Task<void>()> start);

}  // namespace vidaroradi::app
