/*
 * Builds the data directory from XDG_DATA_HOME, falling back to ~/.local/share when it is unset or
 * relative.
 */
#include "app/data_directory.h"

#include <glib.h>

namespace vidaroradi::app {

std::filesystem::path dataDirectory() {
  const char* xdg = g_getenv("XDG_DATA_HOME");
  if (xdg && g_path_is_absolute(xdg)) return std::filesystem::path(xdg) / kApplicationId;
  return std::filesystem::path(g_get_home_dir()) / ".local" / "share" / kApplicationId;
}

}  // namespace vidaroradi::app
