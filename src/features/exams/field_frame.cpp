/*
 * Wraps an entry and a muted suffix label in one styled box. hold packs the entry before the
 * suffix and mirrors the entry's focus as the frame's focused class. setSuffix shows the suffix
 * only for non-empty text, and setError switches the frame's error class.
 */
#include "features/exams/field_frame.h"

namespace vidaroradi::features {

FieldFrame::FieldFrame() : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 4) {
  get_style_context()->add_class("entry-cell");
  suffix_.get_style_context()->add_class("muted");
  suffix_.get_style_context()->add_class("cell-suffix");
  suffix_.set_no_show_all(true);
  pack_end(suffix_, Gtk::PACK_SHRINK);
}

void FieldFrame::hold(Gtk::Entry& field) {
  pack_start(field, Gtk::PACK_EXPAND_WIDGET);
  // Member slots: the connections go with the frame.
  field.signal_focus_in_event().connect(sigc::mem_fun(*this, &FieldFrame::focusIn));
  field.signal_focus_out_event().connect(sigc::mem_fun(*this, &FieldFrame::focusOut));
}

bool FieldFrame::focusIn(GdkEventFocus*) {
  get_style_context()->add_class("focused");
  // Returning false lets the entry's own focus handling still run.
  return false;
}

bool FieldFrame::focusOut(GdkEventFocus*) {
  get_style_context()->remove_class("focused");
  return false;
}

void FieldFrame::setSuffix(const std::string& text) {
  // The text is set only when it changes; the visibility follows emptiness on every call.
  if (suffix_.get_text() != text) suffix_.set_text(text);
  suffix_.set_visible(!text.empty());
}

void FieldFrame::setError(bool shown) {
  if (shown) {
    get_style_context()->add_class("error");
  } else {
    get_style_context()->remove_class("error");
  }
}

}  // namespace vidaroradi::features
