#pragma once

#include <gtkmm/calendar.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/popover.h>

#include <functional>
#include <optional>
#include <string>

#include "domain/date_time.h"

namespace vidaroradi::app {

// A button showing a date that opens a calendar. Only a day picked in the calendar reports
// itself (a date cannot be cleared); a double click closes the calendar.
class DatePicker : public Gtk::MenuButton {
 public:
  DatePicker(const std::string& accessibleName, std::function<void(domain::DateTime)> picked);

  // Shows the date on the button and in the calendar, without reporting it as picked.
  void showDate(domain::DateTime date);

 private:
  std::function<void(domain::DateTime)> picked_;
  bool showing_ = false;
  Gtk::Popover popover_;
  Gtk::Calendar calendar_;
};

}  // namespace vidaroradi::app
