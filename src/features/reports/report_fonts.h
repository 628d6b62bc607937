#pragma once

// The two font files every report is set in. They ship with the program; the PDF embeds
// them, so a report looks the same wherever it is opened or printed.

#include <filesystem>

#include "data/async/task.h"

namespace vidaroradi::features {

struct ReportFonts {
  std::filesystem::path regular;
  std::filesystem::path bold;

  // The fonts in an assets directory ("fonts/NotoSans-Regular.ttf" and "-Bold.ttf"). Throws
  // std::runtime_error naming the file when one is missing.
  static ReportFonts inDirectory(const std::filesystem::path& assets);

  // The fonts installed with the program, checked off the UI thread.
  static Task<ReportFonts> load();
};

}  // namespace vidaroradi::features
