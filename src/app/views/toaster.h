#pragma once

// Toasts: one short message at a time at the bottom right of the window. A new toast
// replaces the one shown; each hides itself after five seconds. Error toasts are red.

#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <chrono>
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
  void hideToast();

  bool showing() const { return get_visible(); }
  std::string text() const { return label_.get_text(); }
  std::string detail() const { return get_has_tooltip() ? get_tooltip_text().raw() : ""; }
  bool isError() const;

  // Makes this the toaster of the views below root (the application's root widget).
  void attachTo(Gtk::Widget& root);
  // The toaster of the window a view is in (a dialog counts as part of its parent window),
  // or null for a view that is not in the application's window.
  static Toaster* of(Gtk::Widget& view);

 private:
  Gtk::Label label_;
  std::chrono::milliseconds duration_;
  sigc::connection timer_;
};

// Shows a toast through the view's toaster; nothing when the view is not on screen.
void showToast(Gtk::Widget& view, const std::string& text, bool error = false,
               const std::string& detail = {});

}  // namespace vidaroradi::app
