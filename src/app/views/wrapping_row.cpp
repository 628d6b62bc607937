/*
 * A container that lays out its visible children left to right in lines, breaking whenever the
 * next child would pass the width. linesFor does the packing for a given width. The height request
 * and on_size_allocate both use it, so the measured height matches the placement. children_ keeps
 * the order in which children were added, and on_add and on_remove keep it in step with parenting.
 */
#include "app/views/wrapping_row.h"

#include <algorithm>

namespace vidaroradi::app {

WrappingRow::WrappingRow(int spacing, Gtk::Align lineAlign)
    : spacing_(spacing), lineAlign_(lineAlign) {
  set_has_window(false);
  set_redraw_on_allocate(false);
}

WrappingRow::~WrappingRow() {
  // Children that outlive the row (members of a screen) leave it first.
  for (auto* child : std::vector<Gtk::Widget*>(children_)) child->unparent();
}

Gtk::SizeRequestMode WrappingRow::get_request_mode_vfunc() const {
  return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
}

void WrappingRow::get_preferred_width_vfunc(int& minimum, int& natural) const {
  minimum = 0;
  natural = 0;
  int shown = 0;
  for (auto* child : children_) {
    if (!child->get_visible()) continue;
    int min = 0;
    int nat = 0;
    child->get_preferred_width(min, nat);
    minimum = std::max(minimum, min);
    // The natural width is every child on one line. The minimum is the widest single child, since
    // each child may take a line alone. For example, children of 80, 100 and 60 with spacing 8
    // give a natural width of 256.
    natural += nat + (shown++ > 0 ? spacing_ : 0);
  }
}

std::vector<WrappingRow::Line> WrappingRow::linesFor(int width) const {
  std::vector<Line> lines;
  for (auto* child : children_) {
    if (!child->get_visible()) continue;
    int min = 0;
    int nat = 0;
    child->get_preferred_width(min, nat);
    // A child narrows to the width but never below its own minimum, so a child whose minimum is
    // wider overflows.
    const int w = std::max(min, std::min(nat, width));
    // A new line starts only after a non-empty line, so an overlong child sits alone. For example,
    // at width 200 and spacing 8, children of 120 and 90 need 218, so the 90 wraps.
    if (lines.empty() || (!lines.back().items.empty() &&
                          lines.back().width + spacing_ + w > width)) {
      lines.emplace_back();
    }
    Line& line = lines.back();
    if (!line.items.empty()) line.width += spacing_;
    line.width += w;
    line.items.push_back({child, w});
    int minHeight = 0;
    int natHeight = 0;
    child->get_preferred_height_for_width(w, minHeight, natHeight);
    // A line is as tall as its tallest child's natural height at that child's width.
    line.height = std::max(line.height, natHeight);
  }
  return lines;
}

int WrappingRow::heightFor(int width) const {
  int height = 0;
  const auto lines = linesFor(width);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Spacing separates the lines vertically, just as it separates the items on a line.
    height += lines[i].height + (i > 0 ? spacing_ : 0);
  }
  return height;
}

void WrappingRow::get_preferred_height_for_width_vfunc(int width, int& minimum,
                                                       int& natural) const {
  minimum = natural = heightFor(width);
}

void WrappingRow::get_preferred_height_vfunc(int& minimum, int& natural) const {
  int minWidth = 0;
  int natWidth = 0;
  get_preferred_width_vfunc(minWidth, natWidth);
  // Asked without a width, the row may get as little as its minimum width and must then hold
  // every line; the height on one line is less, and a natural size below the minimum is an
  // error to GTK.
  minimum = natural = heightFor(minWidth);
}

void WrappingRow::get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const {
  get_preferred_width_vfunc(minimum, natural);
}

void WrappingRow::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  int y = allocation.get_y();
  for (const auto& line : linesFor(allocation.get_width())) {
    int x = allocation.get_x();
    // With end alignment each line is moved right by its free space. The max with zero keeps an
    // overflowing line at the start.
    if (lineAlign_ == Gtk::ALIGN_END) x += std::max(0, allocation.get_width() - line.width);
    if (lineAlign_ == Gtk::ALIGN_CENTER) x += std::max(0, allocation.get_width() - line.width) / 2;
    for (const auto& item : line.items) {
      Gtk::Allocation place(x, y, item.width, line.height);
      item.widget->size_allocate(place);
      x += item.width + spacing_;
    }
    // Every child on a line gets the line's full height.
    y += line.height + spacing_;
  }
}

void WrappingRow::on_add(Gtk::Widget* child) {
  children_.push_back(child);
  child->set_parent(*this);
  // A resize is queued only when the addition can change the layout on screen.
  if (get_visible() && child->get_visible()) queue_resize();
}

void WrappingRow::on_remove(Gtk::Widget* child) {
  const auto found = std::find(children_.begin(), children_.end(), child);
  if (found == children_.end()) return;
  const bool wasVisible = child->get_visible();
  child->unparent();
  children_.erase(found);
  if (wasVisible && get_visible()) queue_resize();
}

void WrappingRow::forall_vfunc(gboolean, GtkCallback callback, gpointer data) {
  // The callback may remove (destroy) the child it is given.
  for (auto* child : std::vector<Gtk::Widget*>(children_)) callback(child->gobj(), data);
}

// Any widget type may be added as a child.
GType WrappingRow::child_type_vfunc() const { return Gtk::Widget::get_type(); }

}  // namespace vidaroradi::app
