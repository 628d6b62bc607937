#pragma once

#include <gtkmm/calendar.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/popover.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/views/calendar_keys.h"
#include "domain/date_time.h"

namespace vidaroradi::app {

// A button showing a date that opens a calendar. Only a day picked in the calendar reports
// itself and closes the calendar (a date cannot be cleared): a click on a day, or Space/Enter
// on the day under the keyboard cursor. Browsing months and years is no pick, and closing the
// calendar without one keeps the date.
class DatePicker : public Gtk::MenuButton {
 public:
  DatePicker(const std::string& accessibleName, std::function<void(domain::DateTime)> picked);
  ~DatePicker() override;

  // Shows the date on the button and in the calendar, without reporting it as picked.
  void showDate(domain::DateTime date);

  // The calendar of the current opening (a fresh one each time the picker opens).
  Gtk::Calendar& calendar() { return *calendar_; }

 protected:
  void on_toggled() override;

 private:
  void makeCalendar();
  void moveCursor(CalendarDay day);
  void pick(CalendarDay day);
  bool onKey(GdkEventKey* event);
  CalendarDay selectedDay() const;
  bool makeRoomBelow();
  void onWindowAllocated(Gtk::Allocation& allocation);
  void popupNow();
  void giveRoomBack();

  std::function<void(domain::DateTime)> picked_;
  CalendarDay shown_;
  Gtk::Popover popover_;
  std::unique_ptr<Gtk::Calendar> calendar_;
  // Set while the calendar is changed by this picker, whose changes are no picks.
  bool moving_ = false;
  // Set while a button press in the calendar is handled; a day it selects is a pick, unless
  // it is the day the calendar selects after browsing to another month.
  bool pressing_ = false;
  bool monthChanged_ = false;
  // The window's own minimum height, while the picker has raised it to fit the calendar.
  std::optional<int> windowHeightRequest_;
  int neededHeight_ = 0;
  bool popupPending_ = false;
  sigc::connection windowResized_;
  // The pop-up once the window has grown (or has not, in time).
  sigc::connection popupLater_;
};

}  // namespace vidaroradi::app
