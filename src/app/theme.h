#pragma once

// The look: the theme CSS and the program's icon from the installed assets
// (data/install_paths.h finds them); the bundled fonts are in app/font_registration.h.

#include <gtkmm/widget.h>

#include <filesystem>

namespace vidaroradi::app {

// Adds an icon theme directory (holding hicolor/…) to the default icon theme's search path,
// so that the program's own icon is found in the build bundle and in any installed prefix,
// not only where the desktop's data directories happen to point. Missing directories are
// skipped.
void addIconDirectory(const std::filesystem::path& iconDirectory);

// Loads the CSS file at application priority for the default screen. Once per process: a
// later call with the same file does nothing. Throws std::runtime_error when it cannot load.
void loadTheme(const std::filesystem::path& cssFile);

// Makes a container that draws nothing of its own (such as an overlay) paint its CSS
// background beneath its children. The host behind the application is opaque black, so
// without this every page would show dark text on black.
void paintCssBackground(Gtk::Widget& widget);

}  // namespace vidaroradi::app
