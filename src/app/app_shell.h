#pragma once

#include <gtkmm/box.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/overlay.h>

#include <functional>
#include <memory>

#include "app/router/router_outlet.h"
#include "app/services/subscription.h"
#include "data/async/task.h"

namespace vidaroradi::app {

class ServiceContainer;
class Sidebar;
class SidebarLayoutNotifier;

// The strip over the sidebar's right edge: dragging resizes the sidebar (stored at the end of
// the drag), a double click puts it back to 260 pixels.
class ResizeHandle : public Gtk::EventBox {
 public:
  explicit ResizeHandle(SidebarLayoutNotifier& layout);

  // The gestures, by pointer position in window coordinates.
  void beginDrag(double pointerX);
  void dragTo(double pointerX);
  void endDrag();
  void reset();

 private:
  bool on_button_press_event(GdkEventButton* event) override;
  bool on_motion_notify_event(GdkEventMotion* event) override;
  bool on_button_release_event(GdkEventButton* event) override;
  // The resize cursor is loaded when the pointer first comes over the handle: loading the
  // cursor theme was a part of the first frame.
  bool on_enter_notify_event(GdkEventCrossing* event) override;

  SidebarLayoutNotifier& layout_;
  double startWidth_ = 0;
  double startX_ = 0;
  bool dragging_ = false;
};

// The frame around every page while the data are open: the sidebar (60 pixels collapsed,
// otherwise its stored width) with the resize handle, and the routed page.
class AppShell : public Gtk::Box {
 public:
  AppShell(ServiceContainer& services, std::function<Task<void>(Gtk::Widget&)> createClass);
  ~AppShell() override;

  ResizeHandle& resizeHandle() { return handle_; }
  Gtk::Widget& sidebarArea() { return sidebarArea_; }

  // The narrowest page beside the expanded sidebar: in a window narrower than the sidebar
  // and this, the sidebar collapses by itself. The exam screen holds its list (names
  // readable) and its side column in this width.
  static constexpr int kPageMinWidth = 860;

 protected:
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  void applyLayout();
  void judgeWidth(int width);

  ServiceContainer& services_;
  Gtk::Overlay sidebarArea_;
  std::unique_ptr<Sidebar> sidebar_;
  ResizeHandle handle_;
  std::unique_ptr<RouterOutlet> outlet_;
  Subscription layout_;
  // The shell's width when its narrowness was last judged: a drag of the sidebar does not
  // change it, so the sidebar does not collapse under the pointer.
  int judgedWidth_ = -1;
  bool judgedNarrow_ = false;
  sigc::connection pendingNarrow_;
};

}  // namespace vidaroradi::app
