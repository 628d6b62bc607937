#pragma once

// The top-level window that a started program shows on the X server, read as the desktop
// reads it: its properties (title, class, icon) and its pixels.

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>

namespace vidaroradi::testing::package {

struct Rgb {
  int red, green, blue;
  bool operator==(const Rgb&) const = default;
};
std::string toString(const Rgb& colour);

class ProgramWindow {
 public:
  // Waits until the process pid has mapped a top-level window (by its _NET_WM_PID) on the
  // display named by $DISPLAY; none when the time is up.
  static std::optional<ProgramWindow> waitFor(pid_t pid, std::chrono::seconds timeout);

  ProgramWindow(const ProgramWindow&) = delete;
  ProgramWindow& operator=(const ProgramWindow&) = delete;
  ProgramWindow(ProgramWindow&& other) noexcept;
  ~ProgramWindow();

  std::string title() const;        // _NET_WM_NAME, else WM_NAME
  std::string windowClass() const;  // the class part of WM_CLASS
  bool hasIcon() const;             // _NET_WM_ICON holds at least one picture
  int width() const;
  int height() const;
  Rgb pixel(int x, int y) const;    // what the X server shows at (x, y) of the window

 private:
  ProgramWindow(Display* display, Window window) : display_(display), window_(window) {}
  Display* display_;
  Window window_;
};

}  // namespace vidaroradi::testing::package
