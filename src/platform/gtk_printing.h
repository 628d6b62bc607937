#pragma once

#include "app/platform_services.h"

namespace vidaroradi::platform {

// Prints a PDF document through the system's print dialog.
class DialogPrinting : public app::Printing {
 public:
  Task<void> printPdf(std::vector<unsigned char> pdf, std::string jobName) override;
};

}  // namespace vidaroradi::platform
