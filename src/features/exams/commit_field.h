#pragma once

// A one-line field that writes its text through a callback when the user is done with it:
// on Enter and when it loses the keyboard focus, and only when the trimmed text differs from
// the stored value. While it has the focus, a new stored value leaves the typed text alone;
// otherwise the field shows the stored value.

#include <gtkmm/entry.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "data/async/task.h"

namespace vidaroradi::features {

class CommitField : public Gtk::Entry {
 public:
  // Receives the text as typed (untrimmed); answers whether it was accepted and stored.
  using Commit = std::function<Task<bool>(std::string text)>;

  CommitField(std::string value, Commit commit);
  ~CommitField() override;

  // The stored value's text; replaces the shown text unless the field has the focus.
  void setValue(const std::string& value);
  const std::string& value() const { return value_; }

  // Called after Enter when the commit answered true (or nothing needed writing).
  void onAccepted(std::function<void()> accepted) { accepted_ = std::move(accepted); }
  // Called when the text turned out to equal the stored value (nothing is written).
  void onUnchanged(std::function<void()> unchanged) { unchanged_ = std::move(unchanged); }

  // Shows the stored value again, dropping the typed text: a change the user called off.
  void revert();

  // Stops committing: the field is about to be taken away and its text is dropped.
  void drop() { dropped_ = true; }

  // Commits as Enter does and answers the commit's result.
  Task<bool> commitNow();

 private:
  // Plain coroutines with their arguments by value (GCC 12 destroys the captures of
  // coroutine lambdas twice); `alive` tells whether `self` still exists after the write.
  static Task<void> commitOnEnter(CommitField* self, std::shared_ptr<bool> alive);
  static Task<void> commitOnLeave(CommitField* self, std::shared_ptr<bool> alive);

  void focusLeft();
  void showValue();

  std::string value_;
  Commit commit_;
  std::function<void()> accepted_;
  std::function<void()> unchanged_;
  // The text of the last accepted commit until the stored value changes: the focus leaving
  // right after Enter need not write the same text again.
  std::optional<std::string> acceptedText_;
  // The stored value changed while the user was typing.
  bool stale_ = false;
  bool dropped_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vidaroradi::features
