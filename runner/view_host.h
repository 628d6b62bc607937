#pragma once

// How the program hosts the application's view in its main window. The UI tests and the
// screenshot tool host it the same way, so that they see the window a teacher sees.

#include <gtk/gtk.h>

#include <functional>

#include "app/embedding.h"

namespace vidaroradi::runner {

// Places the view of the project (made before the window, see vidaroradi_project_new) in the
// (still hidden) window on an opaque black background, shows the window once the view has
// drawn its first frame, and hands the view's service registry to registerServices. Returns
// the view, owned by the window.
GtkWidget* hostApplicationView(GtkWindow* window, VidaroradiProject* project,
                               const std::function<void(VidaroradiRegistry*)>& registerServices);

}  // namespace vidaroradi::runner
