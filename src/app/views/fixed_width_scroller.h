#pragma once

#include <gtkmm/scrolledwindow.h>

namespace vidaroradi::app {

// A vertically scrolling column of one fixed width. A plain scrolled window asks for the
// natural width of its content (wrapping texts make that wide), so a side column would take
// more room than it is meant to and leave its content floating in the extra space. Where the
// window is too narrow for the fixed width beside the rest of the page, the column shares the
// shortfall with its neighbour, down to what its content needs, instead of widening the whole
// window.
class FixedWidthScroller : public Gtk::ScrolledWindow {
 public:
  explicit FixedWidthScroller(int width);

 protected:
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;

 private:
  int width_;
};

}  // namespace vidaroradi::app
