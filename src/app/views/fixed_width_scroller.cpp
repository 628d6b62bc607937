/*
 * A scrolled window that scrolls only vertically and asks for a fixed width.
 */
#include "app/views/fixed_width_scroller.h"

#include <algorithm>

namespace vidaroradi::app {

FixedWidthScroller::FixedWidthScroller(int width) : width_(width) {
  set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  set_hexpand(false);
}

void FixedWidthScroller::get_preferred_width_vfunc(int& minimum, int& natural) const {
  int contentMinimum = 0;
  int contentNatural = 0;
  Gtk::ScrolledWindow::get_preferred_width_vfunc(contentMinimum, contentNatural);
  // With width_ 300 and a content minimum of 200, it asks for at least 200 and naturally 300.
  minimum = std::min(width_, contentMinimum);
  natural = width_;
}

}  // namespace vidaroradi::app
