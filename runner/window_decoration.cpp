/*
 * Chooses the decoration from the display kind, the window manager's name and the desktop name; on
 * X11 only the exact name GNOME Shell gives a header bar.
 */
#include "window_decoration.h"

namespace vidaroradi::runner {

Decoration chooseDecoration(bool isX11, const std::optional<std::string>& windowManagerName,
                            const std::optional<std::string>& currentDesktop) {
  if (isX11) {
    return windowManagerName && *windowManagerName == "GNOME Shell" ? Decoration::headerBar
                                                                    : Decoration::windowManagerBar;
  }
  const std::string desktop = currentDesktop.value_or("");
  // A substring match, so a desktop list such as ubuntu:GNOME counts too; GNOME is tested before
  // KDE.
  if (desktop.find("GNOME") != std::string::npos) return Decoration::headerBar;
  if (desktop.find("KDE") != std::string::npos) return Decoration::titleOnly;
  return Decoration::undecorated;
}

}  // namespace vidaroradi::runner
