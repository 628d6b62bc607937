/*
 * Two linked toggle buttons choose direct or points grading and ask before switching. picked
 * reacts to user toggles, while syncing_ screens out the toggles caused by its own show calls. A
 * real choice of the other mode sets asking_, shows that choice and starts ask. ask awaits the
 * request and then shows either the new mode or mode_. A setMode call during asking only stores
 * mode_.
 */
#include "features/exams/mode_toggle.h"

#include "app/app_texts.h"
#include "app/views/accessible.h"

namespace vidaroradi::features {

using app::appTexts;
using domain::GradingMode;

ModeToggle::ModeToggle(GradingMode mode, Request request)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0), mode_(mode), request_(std::move(request)) {
  get_style_context()->add_class("linked");
  app::setAccessibleName(*this, appTexts().gradingModeLabel());
  direct_.set_label(appTexts().modeDirect());
  points_.set_label(appTexts().modePoints());
  for (auto* button : {&direct_, &points_}) {
    app::setAccessibleName(*button, button->get_label());
    app::setButtonStyle(*button, app::ButtonStyle::outline);
    pack_start(*button, Gtk::PACK_SHRINK);
  }
  direct_.signal_toggled().connect([this] { picked(GradingMode::direct); });
  points_.signal_toggled().connect([this] { picked(GradingMode::points); });
  show(mode_);
}

// alive_ is shared with a running ask, so an ask that finishes after destruction touches nothing.
ModeToggle::~ModeToggle() { *alive_ = false; }

void ModeToggle::setMode(GradingMode mode) {
  mode_ = mode;
  // While asking, the asked mode stays shown; the stored mode appears once ask finishes.
  if (!asking_) show(mode_);
}

GradingMode ModeToggle::shown() const {
  return points_.get_active() ? GradingMode::points : GradingMode::direct;
}

void ModeToggle::show(GradingMode mode) {
  syncing_ = true;
  direct_.set_active(mode == GradingMode::direct);
  points_.set_active(mode == GradingMode::points);
  syncing_ = false;
}

void ModeToggle::picked(GradingMode mode) {
  if (syncing_) return;
  // While the flow asks, the part asked for stays selected; otherwise only choosing the
  // other part asks, and anything else puts the stored mode back.
  if (asking_) {
    show(asked_);
    return;
  }
  // Clicking the current mode, or toggling the active button off, restores the stored mode without
  // asking.
  if (mode == mode_ || !button(mode).get_active()) {
    show(mode_);
    return;
  }
  asked_ = mode;
  asking_ = true;
  show(mode);
  (void)ask(this, request_, mode, alive_);
}

Task<void> ModeToggle::ask(ModeToggle* self, Request request, GradingMode mode,
                           std::shared_ptr<bool> alive) {
  bool switched = false;
  try {
    auto task = request(mode);
    // A request that throws counts as not switched.
    switched = co_await task;
  } catch (...) {
  }
  if (!*alive) co_return;
  self->asking_ = false;
  // On refusal the toggle shows mode_, which a setMode may have changed during the wait.
  self->show(switched ? mode : self->mode_);
}

}  // namespace vidaroradi::features
