/*
 * A single-line, left-aligned label ellipsized at its end, whose natural width is reported equal
 * to its minimum width.
 */
#include "app/views/ellipsized_label.h"

namespace vidaroradi::app {

EllipsizedLabel::EllipsizedLabel(const std::string& text) : Gtk::Label(text) {
  set_xalign(0);
  set_ellipsize(Pango::ELLIPSIZE_END);
  set_single_line_mode(true);
}

void EllipsizedLabel::get_preferred_width_vfunc(int& minimum, int& natural) const {
  Gtk::Label::get_preferred_width_vfunc(minimum, natural);
  natural = minimum;
}

}  // namespace vidaroradi::app
