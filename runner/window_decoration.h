#pragma once

#include <optional>
#include <string>

namespace vidaroradi::runner {

enum class Decoration {
  headerBar,         // our own header bar with the title and a close button
  windowManagerBar,  // the window manager's title bar
  titleOnly,         // only the window title; the compositor decorates
  undecorated,       // no decoration at all
};

// Chooses the main window's decoration. On X11 only the window manager's name counts; on
// other displays the desktop named by XDG_CURRENT_DESKTOP (none when unset).
Decoration chooseDecoration(bool isX11, const std::optional<std::string>& windowManagerName,
                            const std::optional<std::string>& currentDesktop);

}  // namespace vidaroradi::runner
