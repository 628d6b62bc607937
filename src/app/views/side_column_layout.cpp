/*
 * A container with exactly two children, both given at construction: a main area and a side
 * column, placed either side by side or stacked. widthsFor makes the one layout decision for a
 * width. The height request and on_size_allocate both call it with the same width, so the measured
 * layout and the placed layout agree. The children are parented in the constructor and unparented
 * in the destructor or in on_remove, which also nulls the pointer. Every method checks for a
 * missing main area.
 */
#include "app/views/side_column_layout.h"

#include <algorithm>

namespace vidaroradi::app {

namespace {

int minimumWidth(const Gtk::Widget& widget) {
  int minimum = 0;
  int natural = 0;
  widget.get_preferred_width(minimum, natural);
  return minimum;
}

int naturalWidth(const Gtk::Widget& widget) {
  int minimum = 0;
  int natural = 0;
  widget.get_preferred_width(minimum, natural);
  // Taking the maximum keeps the natural width from falling below the minimum.
  return std::max(minimum, natural);
}

void heightsFor(const Gtk::Widget& widget, int width, int& minimum, int& natural) {
  widget.get_preferred_height_for_width(width, minimum, natural);
  // Same guard for heights: the natural height never falls below the minimum.
  natural = std::max(minimum, natural);
}

}  // namespace

SideColumnLayout::SideColumnLayout(Gtk::Widget& main, Gtk::Widget& side, int sideWidth,
                                   int spacing, int readableMin, int readableMax)
    : main_(&main),
      side_(&side),
      sideWidth_(sideWidth),
      spacing_(spacing),
      readableMin_(readableMin),
      readableMax_(readableMax) {
  set_has_window(false);
  main.set_parent(*this);
  side.set_parent(*this);
}

SideColumnLayout::~SideColumnLayout() {
  // The two parts are members of a screen and outlive the layout: they leave it first.
  for (Gtk::Widget* child : {main_, side_}) {
    if (child) child->unparent();
  }
}

int SideColumnLayout::mainMinimum() const { return main_ ? minimumWidth(*main_) : 0; }

bool SideColumnLayout::sideShown() const { return side_ && side_->get_visible(); }

SideColumnLayout::Widths SideColumnLayout::widthsFor(int width) const {
  Widths widths;
  if (!main_) return widths;
  const int mainMin = mainMinimum();
  // For example, with readable limits 400 to 700 and a minimum of 300, a natural width of 900
  // gives 700 and a natural width of 250 gives 400. The minimum still wins if it is larger.
  const int wanted = std::max(mainMin, std::clamp(naturalWidth(*main_), readableMin_, readableMax_));
  if (!sideShown()) {
    widths.main = std::max(mainMin, std::min(width, wanted));
    return widths;
  }
  // For example, with side 280, spacing 24 and main minimum 300, a width of 1000 gives main
  // min(700, 696) = 696. A width of 604 still fits with main 300. A width of 603 stacks.
  if (width >= mainMin + spacing_ + sideWidth_) {
    widths.main = std::min(wanted, width - spacing_ - sideWidth_);
    widths.side = sideWidth_;
    return widths;
  }
  // Stacked, each part takes up to the full width but never less than its own minimum, so a part
  // can be wider than the width given.
  widths.beside = false;
  widths.main = std::max(mainMin, std::min(width, wanted));
  widths.side = std::max(minimumWidth(*side_), std::min(width, sideWidth_));
  return widths;
}

bool SideColumnLayout::besideAt(int width) const { return widthsFor(width).beside; }

Gtk::SizeRequestMode SideColumnLayout::get_request_mode_vfunc() const {
  return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
}

void SideColumnLayout::get_preferred_width_vfunc(int& minimum, int& natural) const {
  minimum = natural = 0;
  if (!main_) return;
  const int mainMin = mainMinimum();
  const int wanted = std::max(mainMin, std::clamp(naturalWidth(*main_), readableMin_, readableMax_));
  if (!sideShown()) {
    minimum = mainMin;
    natural = wanted;
    return;
  }
  // Below the main area the column needs no more than its own minimum.
  minimum = std::max(mainMin, minimumWidth(*side_));
  // The natural width is the readable main width plus the full column beside it.
  natural = std::max(minimum, wanted + spacing_ + sideWidth_);
}

void SideColumnLayout::get_preferred_height_for_width_vfunc(int width, int& minimum,
                                                            int& natural) const {
  minimum = natural = 0;
  if (!main_) return;
  const Widths widths = widthsFor(width);
  int mainMin = 0;
  int mainNat = 0;
  heightsFor(*main_, widths.main, mainMin, mainNat);
  if (!sideShown()) {
    minimum = mainMin;
    natural = mainNat;
    return;
  }
  int sideMin = 0;
  int sideNat = 0;
  heightsFor(*side_, widths.side, sideMin, sideNat);
  // Side by side, the taller part sets the height. Stacked, the sum is both the minimum and the
  // natural height.
  if (widths.beside) {
    minimum = std::max(mainMin, sideMin);
    natural = std::max(mainNat, sideNat);
  } else {
    // One after the other, each whole: the scrolled window around scrolls them together.
    minimum = natural = mainNat + spacing_ + sideNat;
  }
}

void SideColumnLayout::get_preferred_height_vfunc(int& minimum, int& natural) const {
  int minWidth = 0;
  int natWidth = 0;
  get_preferred_width_vfunc(minWidth, natWidth);
  // Asked without a width, it gives the heights at the minimum width, where the column may be
  // stacked below the main area.
  get_preferred_height_for_width_vfunc(minWidth, minimum, natural);
}

void SideColumnLayout::get_preferred_width_for_height_vfunc(int, int& minimum,
                                                            int& natural) const {
  // The width does not depend on the height, so any height gives the plain width request.
  get_preferred_width_vfunc(minimum, natural);
}

void SideColumnLayout::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  if (!main_) return;
  const Widths widths = widthsFor(allocation.get_width());
  const int x = allocation.get_x();
  const int y = allocation.get_y();
  const int height = allocation.get_height();
  if (!sideShown()) {
    Gtk::Allocation place(x, y, widths.main, height);
    main_->size_allocate(place);
    return;
  }
  if (widths.beside) {
    Gtk::Allocation mainPlace(x, y, widths.main, height);
    main_->size_allocate(mainPlace);
    Gtk::Allocation sidePlace(x + widths.main + spacing_, y, widths.side, height);
    side_->size_allocate(sidePlace);
    return;
  }
  int minimum = 0;
  int sideHeight = 0;
  // The minimum is discarded: the stacked column gets its natural height.
  heightsFor(*side_, widths.side, minimum, sideHeight);
  int mainHeight = 0;
  heightsFor(*main_, widths.main, minimum, mainHeight);
  // The main area absorbs any extra height, so the column ends at the bottom. For example, height
  // 1000, spacing 24 and a column of 200 give the main area at least 776.
  mainHeight = std::max(mainHeight, height - spacing_ - sideHeight);
  Gtk::Allocation mainPlace(x, y, widths.main, mainHeight);
  main_->size_allocate(mainPlace);
  Gtk::Allocation sidePlace(x, y + mainHeight + spacing_, widths.side, sideHeight);
  side_->size_allocate(sidePlace);
}

void SideColumnLayout::on_add(Gtk::Widget*) {
  // The two parts are given at construction; nothing else is added.
}

void SideColumnLayout::on_remove(Gtk::Widget* child) {
  // Widgets that are neither part are ignored.
  if (child != main_ && child != side_) return;
  const bool wasVisible = child->get_visible();
  child->unparent();
  if (child == main_) main_ = nullptr;
  if (child == side_) side_ = nullptr;
  if (wasVisible && get_visible()) queue_resize();
}

void SideColumnLayout::forall_vfunc(gboolean, GtkCallback callback, gpointer data) {
  // The callback may remove (destroy) the child it is given.
  Gtk::Widget* main = main_;
  Gtk::Widget* side = side_;
  if (main) callback(main->gobj(), data);
  if (side) callback(side->gobj(), data);
}

// Reports no child type, since nothing can be added after construction.
GType SideColumnLayout::child_type_vfunc() const { return G_TYPE_NONE; }

}  // namespace vidaroradi::app
