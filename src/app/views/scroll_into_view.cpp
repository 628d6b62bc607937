/*
 * Scrolls a widget into view by polling. scrollIntoView starts a timeout that calls reveal every
 * 20 ms until it reports done, for at most 25 tries (about half a second). reveal finds the
 * nearest enclosing scrolled window and clamps its vertical adjustment around the widget's
 * position within the scrolled content. A ViewLifetime token ends the polling once the widget is
 * destroyed.
 */
#include "app/views/scroll_into_view.h"

#include <glibmm/main.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/viewport.h>

#include <memory>

#include "app/views/view_lifetime.h"

namespace vidaroradi::app {

namespace {

constexpr int kTries = 25;
constexpr unsigned kIntervalMs = 20;

// The content inside the scrolled window's viewport, whose coordinates are the adjustment's.
Gtk::Widget* scrolledContent(Gtk::ScrolledWindow& scroller) {
  auto* viewport = dynamic_cast<Gtk::Viewport*>(scroller.get_child());
  return viewport ? viewport->get_child() : scroller.get_child();
}

// True when done (scrolled, or nothing to scroll); false to try again later.
bool reveal(Gtk::Widget& widget) {
  Gtk::ScrolledWindow* scroller = nullptr;
  for (Gtk::Widget* w = widget.get_parent(); w && !scroller; w = w->get_parent()) {
    scroller = dynamic_cast<Gtk::ScrolledWindow*>(w);
  }
  if (!scroller) return true;
  Gtk::Widget* content = scrolledContent(*scroller);
  // A widget that is unmapped or at most 1 pixel high has no real allocation yet, so the try is
  // repeated later.
  if (!content || !widget.get_mapped() || widget.get_allocated_height() <= 1) return false;
  int x = 0;
  int y = 0;
  if (!widget.translate_coordinates(*content, 0, 0, x, y)) return false;
  // clamp_page scrolls only as far as needed for the page to contain y to y plus the height.
  scroller->get_vadjustment()->clamp_page(y, y + widget.get_allocated_height());
  return true;
}

}  // namespace

void scrollIntoView(Gtk::Widget& widget) {
  auto lifetime = std::make_shared<ViewLifetime>(widget);
  auto tries = std::make_shared<int>(0);
  Glib::signal_timeout().connect(
      [lifetime, tries] {
        // The counter is shared between calls, so reveal runs on calls 1 to 25 and call 26 returns
        // false. Returning false removes the timeout.
        if (!lifetime->alive() || ++*tries > kTries) return false;
        return !reveal(*lifetime->get());
      },
      kIntervalMs);
}

}  // namespace vidaroradi::app
