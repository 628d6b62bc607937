#include "app/views/operation.h"

#include <gtkmm/window.h>

#include <memory>

#include "app/views/view_lifetime.h"

namespace vidaroradi::app {

namespace {

constexpr const char* kStateKey = "vidaroradi-operation";

struct OperationState {
  bool available = true;
  int running = 0;
};

OperationState& stateOf(Gtk::Widget& control) {
  auto* state = static_cast<OperationState*>(control.get_data(kStateKey));
  if (!state) {
    state = new OperationState();  // owned by the widget: freed with it below
    control.set_data(kStateKey, state,
                     [](void* data) { delete static_cast<OperationState*>(data); });
  }
  return *state;
}

void apply(Gtk::Widget& control) {
  const auto& state = stateOf(control);
  control.set_sensitive(state.available && state.running == 0);
}

Gtk::Widget* windowFocus(Gtk::Widget& control) {
  auto* window = dynamic_cast<Gtk::Window*>(control.get_toplevel());
  return window ? window->get_focus() : nullptr;
}

}  // namespace

void setAvailable(Gtk::Widget& control, bool available) {
  stateOf(control).available = available;
  apply(control);
}

Task<void> runOperation(Gtk::Widget& control, std::function<Task<void>()> start) {
  auto lifetime = std::make_unique<ViewLifetime>(control);
  const bool hadFocus = control.is_focus();
  ++stateOf(control).running;
  apply(control);
  std::exception_ptr failure;
  try {
    // Named local first: GCC 12 destroys temporaries inside an awaited expression twice.
    auto task = start();
    co_await task;
  } catch (...) {
    failure = std::current_exception();
  }
  if (lifetime->alive()) {
    --stateOf(control).running;
    apply(control);
    // An insensitive widget cannot keep the focus; it gets it back unless the user has moved
    // on to another control meanwhile.
    auto* focus = windowFocus(control);
    if (hadFocus && control.is_sensitive() && (!focus || focus == &control)) control.grab_focus();
  }
  if (failure) std::rethrow_exception(failure);
}

void onOperation(Gtk::Button& button, std::function<Task<void>()> start) {
  button.signal_clicked().connect(
      [&button, start = std::move(start)] { (void)runOperation(button, start); });
}

}  // namespace vidaroradi::app
