#include "app/views/toaster.h"

#include <gtkmm/window.h>

#include "app/shortcuts/screen_actions.h"
#include "app/views/accessible.h"

namespace vidaroradi::app {

namespace {
constexpr const char* kToasterKey = "vidaroradi-toaster";
}

Toaster::Toaster(std::chrono::milliseconds duration)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL), duration_(duration) {
  get_style_context()->add_class("toast");
  set_halign(Gtk::ALIGN_END);
  set_valign(Gtk::ALIGN_END);
  set_margin_end(24);
  set_margin_bottom(24);
  label_.set_line_wrap(true);
  label_.set_max_width_chars(60);
  label_.set_xalign(0);
  label_.show();
  pack_start(label_, Gtk::PACK_EXPAND_WIDGET);
  // Clicking the action must not take the focus from the field the teacher types in.
  action_.set_focus_on_click(false);
  action_.set_valign(Gtk::ALIGN_CENTER);
  action_.set_margin_start(12);
  setButtonStyle(action_, ButtonStyle::outline, true);
  action_.set_no_show_all(true);
  action_.signal_clicked().connect([this] { runAction(); });
  pack_start(action_, Gtk::PACK_SHRINK);
  // Offered only while shown: the shortcut search passes over hidden widgets.
  addScreenAction(*this, actions::undo, [this] { runAction(); });
  set_no_show_all(true);  // a show_all of the window must not reveal an empty toast
  hide();
}

Toaster::~Toaster() { timer_.disconnect(); }

void Toaster::show(const std::string& text, bool error, const std::string& detail) {
  timer_.disconnect();
  onAction_ = nullptr;
  action_.hide();
  label_.set_text(text);
  set_tooltip_text(detail);
  set_has_tooltip(!detail.empty());
  if (error) get_style_context()->add_class("error");
  else get_style_context()->remove_class("error");
  Gtk::Box::show();
  timer_ = Glib::signal_timeout().connect(
      [this] {
        hideToast();
        return false;
      },
      static_cast<unsigned>(duration_.count()));
}

void Toaster::showWithAction(const std::string& text, const std::string& actionLabel,
                             std::function<void()> action) {
  show(text);
  onAction_ = std::move(action);
  action_.set_label(actionLabel);
  action_.show();
}

void Toaster::hideToast() {
  timer_.disconnect();
  onAction_ = nullptr;
  action_.hide();
  hide();
}

bool Toaster::runAction() {
  if (!showing() || !onAction_) return false;
  // Once: the toast goes before the action runs, which may show a toast of its own.
  auto action = std::move(onAction_);
  hideToast();
  action();
  return true;
}

std::string Toaster::actionLabel() const {
  return onAction_ && action_.get_visible() ? action_.get_label().raw() : std::string();
}

bool Toaster::isError() const { return get_style_context()->has_class("error"); }

void Toaster::attachTo(Gtk::Widget& root) {
  root.set_data(kToasterKey, this);
}

namespace {

// The toaster hangs on the application's root widget, which sits a few single-child
// containers below the main window; a dialog reaches it through the window it belongs to.
Toaster* toasterBelow(Gtk::Widget* w) {
  for (int depth = 0; w && depth < 4; ++depth) {
    if (auto* toaster = static_cast<Toaster*>(w->get_data(kToasterKey))) return toaster;
    auto* bin = dynamic_cast<Gtk::Bin*>(w);
    if (!bin) return nullptr;
    w = bin->get_child();
  }
  return nullptr;
}

}  // namespace

Toaster* Toaster::of(Gtk::Widget& view) {
  Gtk::Widget* w = &view;
  while (w) {
    if (auto* toaster = static_cast<Toaster*>(w->get_data(kToasterKey))) return toaster;
    if (auto* window = dynamic_cast<Gtk::Window*>(w)) {
      if (auto* toaster = toasterBelow(window->get_child())) return toaster;
      w = window->get_transient_for();
    } else {
      w = w->get_parent();
    }
  }
  return nullptr;
}

void showToast(Gtk::Widget& view, const std::string& text, bool error,
               const std::string& detail) {
  if (auto* toaster = Toaster::of(view)) toaster->show(text, error, detail);
}

}  // namespace vidaroradi::app
