/*
 * Finds the top-level window a given process has mapped and reads it back through Xlib. waitFor
 * polls the root window's children every 100 ms for a viewable window whose _NET_WM_PID equals the
 * pid. On a match the open Display moves into the returned ProgramWindow, which owns it and closes
 * it when destroyed. Every reader asks the server afresh through that display, and readProperty
 * copies each property out of Xlib's buffer before freeing it.
 */
#include "package/program_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vidaroradi::testing::package {
namespace {

struct Property {
  std::vector<unsigned char> bytes;  // 32-bit items arrive as longs, as Xlib hands them out
  unsigned long items = 0;
};

std::optional<Property> readProperty(Display* display, Window window, const char* name,
                                     Atom type) {
  Atom actualType = None;
  int format = 0;
  unsigned long items = 0, remaining = 0;
  unsigned char* data = nullptr;
  const Atom atom = XInternAtom(display, name, False);
  // Reads up to 1 << 24 32-bit units from offset 0 without deleting anything; a failed call and a
  // property the window does not have (actualType None) both give nullopt.
  if (XGetWindowProperty(display, window, atom, 0, 1 << 24, False, type, &actualType, &format,
                         &items, &remaining, &data) != Success ||
      actualType == None) {
    return std::nullopt;
  }
  // Bytes per item: format 8 gives 1, 16 gives 2 and 32 gives sizeof(long), so 4 items of format
  // 32 copy 32 bytes on a 64-bit host.
  const std::size_t itemSize = format == 32 ? sizeof(long) : format / 8;
  Property property{std::vector<unsigned char>(data, data + items * itemSize), items};
  XFree(data);
  return property;
}

bool isMappedWindowOf(Display* display, Window window, pid_t pid) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes) ||
      attributes.map_state != IsViewable) {
    return false;
  }
  const auto owner = readProperty(display, window, "_NET_WM_PID", XA_CARDINAL);
  // A window without _NET_WM_PID, or one whose property holds other than exactly one item, is not
  // the process's window.
  if (!owner || owner->items != 1) return false;
  return *reinterpret_cast<const long*>(owner->bytes.data()) == pid;
}

std::optional<Window> findWindow(Display* display, pid_t pid) {
  Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
  unsigned int count = 0;
  // Only the root's direct children are searched, in the order XQueryTree returns them, and the
  // loop stops at the first match.
  if (!XQueryTree(display, root, &root, &parent, &children, &count)) return std::nullopt;
  std::optional<Window> found;
  for (unsigned int i = 0; i < count && !found; ++i) {
    if (isMappedWindowOf(display, children[i], pid)) found = children[i];
  }
  if (children) XFree(children);
  return found;
}

}  // namespace

std::string toString(const Rgb& colour) {
  char text[8];
  // Formats as lowercase "#rrggbb", so Rgb{255, 0, 16} gives "#ff0010"; the buffer holds exactly
  // seven characters and the terminator, so snprintf cuts off a component outside 0 to 255.
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
  return text;
}

std::optional<ProgramWindow> ProgramWindow::waitFor(pid_t pid, std::chrono::seconds timeout) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) throw std::runtime_error("Cannot open the X display (run under xvfb-run)");
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    // On success the display stays open, because the ProgramWindow takes it over; a 10 s timeout
    // allows at most about 100 searches.
    if (const auto window = findWindow(display, pid)) return ProgramWindow(display, *window);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // No object owns the display after a timeout, so it is closed here.
  XCloseDisplay(display);
  return std::nullopt;
}

ProgramWindow::ProgramWindow(ProgramWindow&& other) noexcept
    : display_(other.display_), window_(other.window_) {
  // Clearing the source's display keeps its destructor from closing the connection the new object
  // now holds.
  other.display_ = nullptr;
}

ProgramWindow::~ProgramWindow() {
  if (display_) XCloseDisplay(display_);
}

std::string ProgramWindow::title() const {
  const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
  // Asked for with type UTF8_STRING; the raw bytes become the title undecoded, and WM_NAME of any
  // type is the fallback.
  if (const auto name = readProperty(display_, window_, "_NET_WM_NAME", utf8)) {
    return std::string(name->bytes.begin(), name->bytes.end());
  }
  const auto name = readProperty(display_, window_, "WM_NAME", AnyPropertyType);
  return name ? std::string(name->bytes.begin(), name->bytes.end()) : "";
}

std::string ProgramWindow::windowClass() const {
  XClassHint hint{};
  if (!XGetClassHint(display_, window_, &hint)) return "";
  std::string result = hint.res_class ? hint.res_class : "";
  XFree(hint.res_name);
  XFree(hint.res_class);
  return result;
}

bool ProgramWindow::hasIcon() const {
  // Width, height and at least one pixel.
  const auto icon = readProperty(display_, window_, "_NET_WM_ICON", XA_CARDINAL);
  return icon && icon->items >= 3;
}

int ProgramWindow::width() const {
  XWindowAttributes attributes;
  XGetWindowAttributes(display_, window_, &attributes);
  return attributes.width;
}

int ProgramWindow::height() const {
  XWindowAttributes attributes;
  XGetWindowAttributes(display_, window_, &attributes);
  return attributes.height;
}

Rgb ProgramWindow::pixel(int x, int y) const {
  XImage* image = XGetImage(display_, window_, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) throw std::runtime_error("Cannot read the window's pixels");
  const unsigned long value = XGetPixel(image, 0, 0);
  // The image is freed before the value is split: 0x3366cc becomes Rgb{51, 102, 204}.
  XDestroyImage(image);
  // A 24-bit TrueColor visual, as Xvfb's screen has it.
  return Rgb{int((value >> 16) & 0xff), int((value >> 8) & 0xff), int(value & 0xff)};
}

}  // namespace vidaroradi::testing::package
