#pragma once

// Ticking "Abwesend" removes a student's grade or points. When it did, a toast says so and
// offers "Rückgängig", which puts the result back as long as the student is still marked
// absent; so no single click or key loses a result for good.

#include <gtkmm/widget.h>

#include <cstdint>

#include "app/services/service_container.h"
#include "data/async/task.h"
#include "data/database/tables.h"

namespace vidaroradi::features {

// Marks the student absent, guarded on the view; answers whether it was stored.
Task<bool> markAbsentWithUndo(Gtk::Widget& view, app::ServiceContainer& services,
                              data::Exam exam, data::Student student);

}  // namespace vidaroradi::features
