#include "app/views/kept_start_label.h"

#include <algorithm>

namespace vidaroradi::app {

namespace {
constexpr const char* kEllipsis = "…";
}  // namespace

KeptStartLabel::KeptStartLabel() {
  set_xalign(0);
  set_ellipsize(Pango::ELLIPSIZE_END);
  set_single_line_mode(true);
}

void KeptStartLabel::setKeptStart(const std::string& start) {
  if (start == keptStart_) return;
  keptStart_ = start;
  queue_resize();
}

void KeptStartLabel::get_preferred_width_vfunc(int& minimum, int& natural) const {
  Gtk::Label::get_preferred_width_vfunc(minimum, natural);
  if (keptStart_.empty()) return;
  const std::string text = get_text();
  const std::string shown = keptStart_.size() < text.size() ? keptStart_ + kEllipsis : text;
  // The label's own font and attributes, as it draws its text.
  PangoLayout* layout = gtk_widget_create_pango_layout(
      const_cast<GtkWidget*>(GTK_WIDGET(gobj())), shown.c_str());
  int width = 0;
  pango_layout_get_pixel_size(layout, &width, nullptr);
  g_object_unref(layout);
  // The theme's padding comes on top of the text, as in the label's own request.
  GtkStyleContext* context = gtk_widget_get_style_context(GTK_WIDGET(gobj()));
  GtkBorder padding;
  gtk_style_context_get_padding(context, gtk_style_context_get_state(context), &padding);
  minimum = std::max(minimum, width + padding.left + padding.right);
  natural = std::max(natural, minimum);
}

}  // namespace vidaroradi::app
