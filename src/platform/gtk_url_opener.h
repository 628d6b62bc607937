#pragma once

#include "app/platform_services.h"

namespace vidaroradi::platform {

// Opens an address in the user's browser.
class BrowserUrlOpener : public app::UrlOpener {
 public:
  Task<void> open(std::string url) override;
};

}  // namespace vidaroradi::platform
