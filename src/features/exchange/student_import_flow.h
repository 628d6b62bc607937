#pragma once

// "Schüler importieren" and "Aus Zwischenablage einfügen" on the students tab: read the list
// (off the UI thread), show the preview, and add the chosen students in one write of the
// class. An unreadable list gives its German message as an error toast.

#include <gtkmm/widget.h>

#include <cstdint>

#include "app/services/service_container.h"
#include "data/async/task.h"

namespace vidaroradi::features {

// The file comes from the platform's file chooser (CSV, TXT, XLSX, ODS).
Task<void> importStudentsFromFile(Gtk::Widget& view, app::ServiceContainer& services,
                                  std::int64_t classId);

// The text on the clipboard: cells copied from a spreadsheet or a plain list.
Task<void> importStudentsFromClipboard(Gtk::Widget& view, app::ServiceContainer& services,
                                       std::int64_t classId);

}  // namespace vidaroradi::features
