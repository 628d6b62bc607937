#pragma once

// Images of symbolic icons. While the toolkit's default icon theme is in use, an icon is read
// from the theme's own file for its size: the first lookup through the icon theme reads the
// index of every theme it falls back on (the hicolor theme alone lists 650 folders), which
// took about a tenth of the start before the first screen. With any other theme, or for an
// icon without such a file, the image asks the icon theme. Either way the icon takes the
// colour of the text around it.

#include <gtkmm/image.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vidaroradi::app {

// A managed image of the icon at the pixel size (16 for buttons and menus).
Gtk::Image* makeSymbolicImage(const std::string& iconName, int pixelSize = 16);

// The file of the icon in the theme `theme` below one of the icon folders, in their order: a
// "<name>.symbolic.png" in a folder of the smallest size at least `pixelSize` (or else the
// largest), in any context. None when no folder has it.
std::optional<std::filesystem::path> symbolicIconFile(
    const std::vector<std::filesystem::path>& iconFolders, const std::string& theme,
    const std::string& iconName, int pixelSize);

}  // namespace vidaroradi::app
