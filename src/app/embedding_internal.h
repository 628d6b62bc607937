#pragma once

#include "app/embedding.h"
#include "app/platform_services.h"

namespace vidaroradi::app {

// The registry behind a registrar handle, for the platform's registration entries.
PlatformServices& servicesOf(VidaroradiRegistrar* registrar);
PlatformServices& servicesOf(VidaroradiRegistry* registry);

class Application;
// The application a view made by vidaroradi_view_new runs (for the UI tests' harness).
Application& applicationOf(GtkWidget* view);

}  // namespace vidaroradi::app
