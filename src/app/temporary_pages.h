#pragma once

// TEMPORARY: stand-in pages for the start, settings, deleted-classes and class routes until
// their screens are built. Only the application's wiring uses them.

#include "app/router/router.h"

namespace vidaroradi::app {

RouteTable temporaryRouteTable();

}  // namespace vidaroradi::app
