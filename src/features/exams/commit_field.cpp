#include "features/exams/commit_field.h"

#include "app/views/dialogs.h"

namespace vidaroradi::features {

CommitField::CommitField(std::string value, Commit commit)
    : value_(std::move(value)), commit_(std::move(commit)) {
  set_text(value_);
  signal_activate().connect([this] {
    auto alive = alive_;
    (void)commitOnEnter(this, alive);
  });
  // The focus widget of the window changing away from the field is what counts: it also
  // works while the window itself is not active, and switching to another program does not
  // commit half-typed text.
  property_is_focus().signal_changed().connect([this] {
    if (!is_focus() && !dropped_) focusLeft();
  });
}

CommitField::~CommitField() { *alive_ = false; }

void CommitField::setValue(const std::string& value) {
  if (value == value_) return;
  value_ = value;
  acceptedText_.reset();
  stale_ = is_focus();
  if (!stale_) showValue();
}

void CommitField::revert() {
  stale_ = false;
  showValue();
}

void CommitField::showValue() {
  set_text(value_);
  select_region(0, 0);
}

Task<bool> CommitField::commitNow() {
  const std::string text = get_text();
  const std::string trimmed = app::trimText(text);
  if (trimmed == value_ || (acceptedText_ && *acceptedText_ == trimmed)) {
    if (unchanged_) unchanged_();
    co_return true;
  }
  auto alive = alive_;
  auto commit = commit_;  // the field may be gone when the write returns
  auto task = commit(text);
  const bool ok = co_await task;
  if (ok && *alive) acceptedText_ = trimmed;
  co_return ok;
}

void CommitField::focusLeft() {
  auto alive = alive_;
  (void)commitOnLeave(this, alive);
}

Task<void> CommitField::commitOnEnter(CommitField* self, std::shared_ptr<bool> alive) {
  auto task = self->commitNow();
  const bool ok = co_await task;
  if (ok && *alive && self->accepted_) self->accepted_();
}

Task<void> CommitField::commitOnLeave(CommitField* self, std::shared_ptr<bool> alive) {
  auto task = self->commitNow();
  const bool ok = co_await task;
  // A stored value that arrived while the user typed shows once he has left the field.
  if (ok && *alive && self->stale_ && !self->is_focus()) {
    self->stale_ = false;
    self->showValue();
  }
}

}  // namespace vidaroradi::features
