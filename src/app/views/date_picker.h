#pragma once

#include <gdk/gdk.h>
#include <gtkmm/box.h>
#include <gtkmm/calendar.h>
#include <gtkmm/revealer.h>
#include <gtkmm/togglebutton.h>

#include <functional>
#include <string>

#include "domain/date_time.h"

namespace vidaroradi::app {

// A button showing a date and, below it, a calendar that the button opens and closes. The
// calendar opens in place, so it lies wholly inside the dialog that holds the picker.
//
// Only an explicit pick reports a date: a click on a day, or Enter or Space on the day under
// the keyboard cursor (the highlighted day; it starts on the shown date and the arrow keys
// move it). Browsing months and years (the calendar's arrows, Ctrl+←/→, PageUp/PageDown)
// moves the view only, and closing without a pick (the button, Escape) keeps the date. A
// pick closes the calendar. A date cannot be cleared.
class DatePicker : public Gtk::Box {
 public:
  DatePicker(const std::string& accessibleName, std::function<void(domain::DateTime)> picked);

  // Shows the date on the button and in the calendar, without reporting it as picked.
  void showDate(domain::DateTime date);

  bool isOpen() const { return button_.get_active(); }
  Gtk::ToggleButton& button() { return button_; }
  Gtk::Calendar& calendar() { return calendar_; }

 private:
  void open();
  void close();
  // Changes what the calendar highlights without that counting as a pick.
  void highlight(int year, int month, int day);
  void pickHighlighted();
  bool onKey(GdkEventKey* event);

  std::function<void(domain::DateTime)> picked_;
  domain::DateTime shown_{};
  // Set while the picker itself moves the calendar (its signals are then no pick).
  bool moving_ = false;
  // A month change of the calendar's own (its arrows, Ctrl+←/→, PageUp/PageDown) is followed
  // by a "day-selected" for the same day number in the new month: browsing, not a pick.
  bool browsed_ = false;
  Gtk::ToggleButton button_;
  Gtk::Revealer revealer_;
  Gtk::Calendar calendar_;
};

}  // namespace vidaroradi::app
