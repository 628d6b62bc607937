/*
 * Tracks whether a widget still exists through a shared flag that the widget's destroy
 * notification clears. The heap-held shared_ptr passed to the notification keeps the flag valid
 * whichever of the token or the widget goes first.
 */
#include "app/views/view_lifetime.h"

#include <gtkmm/window.h>

namespace vidaroradi::app {

namespace {

void* markGone(void* data) {
  auto* flag = static_cast<std::shared_ptr<bool>*>(data);
  **flag = false;
  delete flag;
  return nullptr;
}

}  // namespace

ViewLifetime::ViewLifetime(Gtk::Widget& view)
    : view_(&view),
      alive_(std::make_shared<bool>(true)),
      notifyData_(new std::shared_ptr<bool>(alive_)) {  // freed by markGone or below
  view.add_destroy_notify_callback(notifyData_, &markGone);
}

ViewLifetime::~ViewLifetime() {
  // Once the widget is gone, markGone has already freed the data, and the widget must not be
  // touched.
  if (*alive_) {
    view_->remove_destroy_notify_callback(notifyData_);
    delete notifyData_;
  }
}

bool ViewLifetime::onScreen() const {
  if (!alive()) return false;
  const Gtk::Widget* top = view_->get_toplevel();
  // Only a real window at the top counts, not a detached widget that is its own topmost ancestor.
  return top && top->get_is_toplevel() && dynamic_cast<const Gtk::Window*>(top) != nullptr;
}

}  // namespace vidaroradi::app
