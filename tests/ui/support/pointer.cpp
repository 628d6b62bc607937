#include "ui/support/pointer.h"

#include "ui/support/input.h"

namespace vidaroradi::testing::ui {

// Test events sent to the X server for the toplevel (gdk_test_simulate_button) are core
// events, which GDK does not select under XInput 2: they never arrived. The events are put
// into GDK's own queue instead, where the X server's events wait for the main loop.
void doubleClick(Gtk::Widget& widget) { queueClicks(widget, 2); }

}  // namespace vidaroradi::testing::ui
