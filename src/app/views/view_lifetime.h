#pragma once

// A weak token on a view. UI flows are coroutines: after every co_await they check through
// it that their view still exists, and is still in a window, before touching it.

#include <gtkmm/widget.h>

#include <memory>

namespace vidaroradi::app {

class ViewLifetime {
 public:
  explicit ViewLifetime(Gtk::Widget& view);
  ~ViewLifetime();
  ViewLifetime(const ViewLifetime&) = delete;
  ViewLifetime& operator=(const ViewLifetime&) = delete;

  // The view object still exists.
  bool alive() const { return *alive_; }
  // It exists and sits in a window (it was not taken off the screen).
  bool onScreen() const;
  // The view, or null once it is gone.
  Gtk::Widget* get() const { return alive() ? view_ : nullptr; }

 private:
  Gtk::Widget* view_;
  std::shared_ptr<bool> alive_;
  std::shared_ptr<bool>* notifyData_;  // owned by the widget's destroy notification
};

}  // namespace vidaroradi::app
