#pragma once

#include "app/platform_services.h"

namespace vidaroradi::platform {

// The native file chooser, awaited through its response signal (no nested main loop).
class NativeFileChooser : public app::FileChooser {
 public:
  Task<std::optional<std::string>> openFile(std::string groupLabel,
                                            std::vector<std::string> extensions) override;
  Task<std::optional<std::string>> saveFile(std::string suggestedName,
                                            std::optional<app::FileType> fileType) override;
  Task<std::optional<std::string>> chooseFolder(std::string title) override;
};

}  // namespace vidaroradi::platform
