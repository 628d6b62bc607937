#pragma once

#include <filesystem>

namespace vidaroradi::app {

// The application id; the data directory is named after it, so it never changes.
inline constexpr const char* kApplicationId = "de.vidaroradi.Vidaroradi";

// "$XDG_DATA_HOME/<application id>" (default ~/.local/share/…). Read from the environment
// each time, unlike GLib's cached lookup, so that a test can point it elsewhere.
std::filesystem::path dataDirectory();

}  // namespace vidaroradi::app
