#pragma once

// The file-type groups of the file chooser. Files are matched by extension in any letter
// case: cameras name their pictures IMG_0001.JPG.

#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace vidaroradi::platform {

// "*.png" matching any case: "*.[pP][nN][gG]".
std::string anyCasePattern(const std::string& extension);

// A new filter named label that accepts the extensions in any letter case (floating
// reference, as gtk_file_filter_new gives it).
GtkFileFilter* makeFileFilter(const std::string& label, const std::vector<std::string>& extensions);

}  // namespace vidaroradi::platform
