#include "app/views/fixed_width_scroller.h"

namespace vidaroradi::app {

FixedWidthScroller::FixedWidthScroller(int width) : width_(width) {
  set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  set_hexpand(false);
}

void FixedWidthScroller::get_preferred_width_vfunc(int& minimum, int& natural) const {
  minimum = width_;
  natural = width_;
}

}  // namespace vidaroradi::app
