#pragma once

// The look: the bundled fonts and the theme CSS from the assets beside the program.

#include <gtkmm/widget.h>

#include <filesystem>

namespace vidaroradi::app {

// "<executable's directory>/assets", or for test programs in build/tests the bundle's
// "<executable's directory>/../bundle/assets".
std::filesystem::path assetsDirectory();

// Registers every .ttf/.otf in the directory with fontconfig as application fonts.
void registerFonts(const std::filesystem::path& fontDirectory);

// Loads the CSS file at application priority for the default screen. Once per process: a
// later call with the same file does nothing. Throws std::runtime_error when it cannot load.
void loadTheme(const std::filesystem::path& cssFile);

// Makes a container that draws nothing of its own (such as an overlay) paint its CSS
// background beneath its children. The host behind the application is opaque black, so
// without this every page would show dark text on black.
void paintCssBackground(Gtk::Widget& widget);

}  // namespace vidaroradi::app
