#include "app/app_shell.h"

#include <gdkmm/cursor.h>
#include <gdkmm/window.h>
#include <glibmm/main.h>

#include "app/app_services.h"
#include "app/sidebar.h"
#include "app/sidebar_layout.h"

namespace vidaroradi::app {

namespace {
constexpr int kCollapsedWidth = 60;
constexpr int kHandleWidth = 6;
}  // namespace

ResizeHandle::ResizeHandle(SidebarLayoutNotifier& layout) : layout_(layout) {
  get_style_context()->add_class("resize-handle");
  set_size_request(kHandleWidth, -1);
  set_halign(Gtk::ALIGN_END);
  set_valign(Gtk::ALIGN_FILL);
  set_visible_window(true);
  add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::POINTER_MOTION_MASK |
             Gdk::BUTTON1_MOTION_MASK | Gdk::ENTER_NOTIFY_MASK);
}

bool ResizeHandle::on_enter_notify_event(GdkEventCrossing* event) {
  auto window = get_window();
  if (window && !window->get_cursor()) {
    window->set_cursor(Gdk::Cursor::create(get_display(), "col-resize"));
  }
  return Gtk::EventBox::on_enter_notify_event(event);
}

void ResizeHandle::beginDrag(double pointerX) {
  startWidth_ = layout_.state().width;
  startX_ = pointerX;
  dragging_ = true;
}

void ResizeHandle::dragTo(double pointerX) {
  if (dragging_) layout_.resize(startWidth_ + pointerX - startX_);
}

void ResizeHandle::endDrag() {
  if (!dragging_) return;
  dragging_ = false;
  layout_.saveWidth();
}

void ResizeHandle::reset() {
  dragging_ = false;
  layout_.resetWidth();
}

bool ResizeHandle::on_button_press_event(GdkEventButton* event) {
  if (event->button != 1) return false;
  if (event->type == GDK_2BUTTON_PRESS) {
    reset();
  } else if (event->type == GDK_BUTTON_PRESS) {
    // Root coordinates differ from window coordinates by a constant, so the distance is the
    // same, and they do not move with the handle itself.
    beginDrag(event->x_root);
  }
  return true;
}

bool ResizeHandle::on_motion_notify_event(GdkEventMotion* event) {
  dragTo(event->x_root);
  return dragging_;
}

bool ResizeHandle::on_button_release_event(GdkEventButton* event) {
  if (event->button != 1) return false;
  endDrag();
  return true;
}

AppShell::AppShell(ServiceContainer& services, std::function<Task<void>(Gtk::Widget&)> createClass)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL),
      services_(services),
      handle_(services.notifier(services::sidebarLayout)) {
  get_style_context()->add_class("app-shell");
  sidebar_ = std::make_unique<Sidebar>(services, std::move(createClass));
  // A bin draws no background: the sidebar itself carries the muted fill and the border.
  sidebar_->get_style_context()->add_class("sidebar");
  // The names in the sidebar ask to expand; the sidebar keeps its own width regardless.
  sidebarArea_.set_hexpand(false);
  sidebarArea_.add(*sidebar_);
  sidebarArea_.add_overlay(handle_);
  pack_start(sidebarArea_, Gtk::PACK_SHRINK);

  outlet_ = std::make_unique<RouterOutlet>(services.read(services::router));
  outlet_->set_hexpand(true);
  pack_start(*outlet_, Gtk::PACK_EXPAND_WIDGET);

  layout_ = services_.listen<SidebarLayout>(services::sidebarLayout,
                                            [this](const SidebarLayout&) { applyLayout(); });
  show_all();
  applyLayout();
}

AppShell::~AppShell() {
  pendingNarrow_.disconnect();
  layout_.reset();
  // The page and the sidebar go before the services they listen to.
  if (outlet_) remove(*outlet_);
  outlet_.reset();
  sidebarArea_.remove();
  sidebar_.reset();
}

void AppShell::applyLayout() {
  const auto& layout = services_.read(services::sidebarLayout);
  const bool collapsed = layout.shownCollapsed();
  const int width = collapsed ? kCollapsedWidth : static_cast<int>(layout.width + 0.5);
  sidebarArea_.set_size_request(width, -1);
  sidebar_->set_size_request(width, -1);
  handle_.set_visible(!collapsed);
}

void AppShell::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::Box::on_size_allocate(allocation);
  judgeWidth(allocation.get_width());
}

void AppShell::judgeWidth(int width) {
  auto& notifier = services_.notifier(services::sidebarLayout);
  if (width != judgedWidth_) {
    judgedWidth_ = width;
    judgedNarrow_ = width < static_cast<int>(notifier.state().width + 0.5) + kPageMinWidth;
  }
  if (judgedNarrow_ == notifier.narrow() || pendingNarrow_.connected()) return;
  // The sidebar changes its width and content after this layout, not in the middle of it;
  // before the next frame is drawn.
  pendingNarrow_ = Glib::signal_idle().connect(
      [this] {
        services_.notifier(services::sidebarLayout).setNarrow(judgedNarrow_);
        return false;
      },
      Glib::PRIORITY_HIGH_IDLE);
}

}  // namespace vidaroradi::app
