#pragma once

// The frame's shared services. Other areas add theirs beside their own code.

#include <memory>

#include "app/platform_services.h"
#include "app/router/router.h"
#include "app/services/service_kinds.h"
#include "data/storage/preferences.h"

namespace vidaroradi::app::services {

// The loaded preferences store; start-up supplies it.
inline const auto preferences = suppliedService<std::shared_ptr<data::Preferences>>(
    "preferences", "Override with a loaded instance");

// The route table the application registers its pages in; start-up supplies it.
inline const auto routeTable =
    suppliedService<std::shared_ptr<const RouteTable>>("routeTable", "Override with the route table");

// The platform services the runner (or a test) registered; start-up supplies them.
inline const auto platform = suppliedService<std::shared_ptr<PlatformServices>>(
    "platform", "Override with the platform services");

// The router over that table, starting at "/"; torn down with the container.
inline const auto router =
    plainService<std::shared_ptr<Router>>("router", [](ServiceRef& ref) {
      auto made = std::make_shared<Router>(*ref.read(routeTable));
      ref.onDispose([made] { made->dispose(); });
      return made;
    });

}  // namespace vidaroradi::app::services
