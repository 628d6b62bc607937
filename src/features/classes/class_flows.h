#pragma once

// The class flows: each shows the class dialog (or the confirmation), writes through the
// class repository under the guarded runner, and goes on (navigates) only on success and
// while the calling view is still on screen.

#include <gtkmm/widget.h>

#include "app/services/service_container.h"
#include "data/async/task.h"
#include "data/database/tables.h"
#include "features/classes/class_dialog.h"

namespace vidaroradi::features {

// The clock of the class dialog's school years; the current time unless a test sets another.
ClassDialog::Clock& classDialogClock();

Task<void> createClass(Gtk::Widget& view, app::ServiceContainer& services);
Task<void> editClass(Gtk::Widget& view, app::ServiceContainer& services,
                     data::SchoolClass schoolClass);
Task<void> duplicateClass(Gtk::Widget& view, app::ServiceContainer& services,
                          data::SchoolClass schoolClass);
Task<void> deleteClass(Gtk::Widget& view, app::ServiceContainer& services,
                       data::SchoolClass schoolClass);

}  // namespace vidaroradi::features
