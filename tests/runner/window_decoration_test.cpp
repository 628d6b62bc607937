/*
 * Checks chooseDecoration against a table of inputs (X11 or not, window manager name, desktop
 * value) and expected decorations, printing a failing row's inputs with placeholders for unset
 * values.
 */
#include "window_decoration.h"

#include <gtest/gtest.h>

namespace vidaroradi::runner {
namespace {

struct Case {
  bool x11;
  std::optional<std::string> windowManager;
  std::optional<std::string> desktop;
  Decoration expected;
};

TEST(WindowDecoration, FollowsTheDisplayAndDesktopRules) {
  // The rows expect the following. Under X11, a header bar only for the exact manager name "GNOME
  // Shell", whatever the desktop, and the manager's bar otherwise. Without X11, a header bar when
  // GNOME is any entry of the desktop list, a title only for "KDE", and none otherwise, including
  // an empty or unset desktop.
  const Case cases[] = {
      {true, "GNOME Shell", std::nullopt, Decoration::headerBar},
      {true, "GNOME Shell", "KDE", Decoration::headerBar},
      {true, "Openbox", "GNOME", Decoration::windowManagerBar},
      {true, "GNOME Shell ", "GNOME", Decoration::windowManagerBar},  // exact comparison
      {true, std::nullopt, "GNOME", Decoration::windowManagerBar},
      {false, std::nullopt, "GNOME", Decoration::headerBar},
      {false, std::nullopt, "ubuntu:GNOME", Decoration::headerBar},
      {false, std::nullopt, "KDE:GNOME", Decoration::headerBar},
      {false, std::nullopt, "KDE", Decoration::titleOnly},
      {false, std::nullopt, "XFCE", Decoration::undecorated},
      {false, std::nullopt, "", Decoration::undecorated},
      {false, std::nullopt, std::nullopt, Decoration::undecorated},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(chooseDecoration(c.x11, c.windowManager, c.desktop), c.expected)
        << "x11=" << c.x11 << " wm=" << c.windowManager.value_or("(none)")
        << " desktop=" << c.desktop.value_or("(unset)");
  }
}

}  // namespace
}  // namespace vidaroradi::runner
