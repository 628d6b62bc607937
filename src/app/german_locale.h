#pragma once

// GTK's own texts in German whatever the system's locale: the calendar's month and day
// names and its first weekday, the context menus of text fields, the file chooser and the
// print dialog.

#include <optional>
#include <string>

namespace vidaroradi::app {

// Switches messages, dates and character handling to the first installed German UTF-8
// locale and prefers German translations. Numbers, sorting and everything else keep the
// system's settings (the program formats its numbers itself). Without a German locale
// nothing changes but the preferred translation language, and GTK's texts stay as the
// system has them. Returns the locale used, if any.
std::optional<std::string> useGermanForToolkitTexts();

}  // namespace vidaroradi::app
