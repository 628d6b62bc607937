#pragma once

// "Exportieren" on the class screen: asks for the term and the format, then for the file
// (suggested "Noten_<class>.xlsx" or ".csv"), appends the extension when it is missing, asks
// before an existing file is replaced, and writes the file atomically from the class's
// current gradebook. One function, so that the button and a keyboard shortcut open the same.

#include <gtkmm/widget.h>

#include <string>

#include "app/services/service_container.h"
#include "data/async/task.h"
#include "data/database/tables.h"

namespace vidaroradi::features {

Task<void> exportGrades(Gtk::Widget& view, app::ServiceContainer& services,
                        data::SchoolClass schoolClass);

// The path with ".<extension>" appended unless it already ends so (ignoring ASCII case).
std::string withExtension(std::string path, const std::string& extension);

}  // namespace vidaroradi::features
