#pragma once

// Toasts: one short message at a time at the bottom right of the window. A new toast
// replaces the one shown; each hides itself after five seconds. Error toasts are red. A toast
// may offer one action (such as taking back what it reports): a button beside the text, also
// reached with Ctrl+Z while the toast is shown.

#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <chrono>
#include <functional>
#include <string>

namespace vidaroradi::app {

class Toaster : public Gtk::Box {
 public:
  static constexpr std::chrono::milliseconds kDefaultDuration{5000};

  explicit Toaster(std::chrono::milliseconds duration = kDefaultDuration);
  ~Toaster() override;

  // `detail`, when not empty, is the toast's tooltip (an engine's English text behind a
  // German sentence).
  void show(const std::string& text, bool error = false, const std::string& detail = {});
  // A normal toast with a button that runs the action once and hides the toast.
  void showWithAction(const std::string& text, const std::string& actionLabel,
                      std::function<void()> action);
  void hideToast();
  // Runs the shown toast's action, as its button does; false when it has none.
  bool runAction();

  bool showing() const { return get_visible(); }
  std::string text() const { return label_.get_text(); }
  // The label of the shown toast's action, empty when it has none.
  std::string actionLabel() const;
  Gtk::Button& actionButton() { return action_; }
  std::string detail() const { return get_has_tooltip() ? get_tooltip_text().raw() : ""; }
  bool isError() const;

  // Makes this the toaster of the views below root (the application's root widget).
  void attachTo(Gtk::Widget& root);
  // The toaster of the window a view is in (a dialog counts as part of its parent window),
  // or null for a view that is not in the application's window.
  static Toaster* of(Gtk::Widget& view);

 private:
  Gtk::Label label_;
  Gtk::Button action_;
  std::function<void()> onAction_;
  std::chrono::milliseconds duration_;
  sigc::connection timer_;
};

// Shows a toast through the view's toaster; nothing when the view is not on screen.
void showToast(Gtk::Widget& view, const std::string& text, bool error = false,
               const std::string& detail = {});

}  // namespace vidaroradi::app
