/*
 * A left-aligned, wrapping label carrying the "error-text" style class.
 */
#include "app/views/error_text.h"

namespace vidaroradi::app {

ErrorText::ErrorText(const std::string& text) : Gtk::Label(text) {
  get_style_context()->add_class("error-text");
  set_line_wrap(true);
  set_xalign(0);
}

}  // namespace vidaroradi::app
