#pragma once

#include "app/embedding.h"
#include "app/platform_services.h"

namespace vidaroradi::app {

// The registry behind a registrar handle, for the platform's registration entries.
PlatformServices& servicesOf(VidaroradiRegistrar* registrar);

}  // namespace vidaroradi::app
