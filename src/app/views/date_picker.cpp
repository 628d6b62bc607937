#include "app/views/date_picker.h"

#include <algorithm>

#include <glibmm/main.h>
#include <gtkmm/window.h>

#include "app/views/accessible.h"
#include "l10n/formatting.h"

namespace vidaroradi::app {

namespace {
// Room around the calendar for the popover's arrow, frame and shadow.
constexpr int kPopoverGap = 32;
// How long the calendar waits for its window to grow (a window manager may refuse).
constexpr unsigned kGrowTimeoutMs = 300;
}  // namespace

DatePicker::DatePicker(const std::string& accessibleName,
                       std::function<void(domain::DateTime)> picked)
    : picked_(std::move(picked)) {
  setAccessibleName(*this, accessibleName);
  get_style_context()->add_class("outline");
  popover_.set_position(Gtk::POS_BOTTOM);
  // Closed at once: a pick is done when the key or click that made it is.
  popover_.set_transitions_enabled(false);
  set_popover(popover_);
  makeCalendar();
}

DatePicker::~DatePicker() {
  windowResized_.disconnect();
  popupLater_.disconnect();
}

void DatePicker::showDate(domain::DateTime date) {
  set_label(l10n::formatDate(date));
  const auto fields = l10n::localFields(date);
  shown_ = {fields.year, fields.month, fields.day};
  moveCursor(shown_);
}

void DatePicker::on_toggled() {
  if (!get_active()) {
    giveRoomBack();
    Gtk::MenuButton::on_toggled();
    return;
  }
  // A fresh calendar each time: GTK's calendar keeps a keyboard cursor of its own from an
  // earlier click, which this picker replaces by the selected day.
  makeCalendar();
  // The menu button's own handler pops the calendar up; where the window must grow first,
  // that waits until it has (a popover placed before would stay where there was no room).
  if (!makeRoomBelow()) Gtk::MenuButton::on_toggled();
}

void DatePicker::makeCalendar() {
  if (calendar_) popover_.remove();
  calendar_ = std::make_unique<Gtk::Calendar>();
  pressing_ = false;
  monthChanged_ = false;
  calendar_->property_margin() = 8;
  moveCursor(shown_);

  // GTK's calendar reports "day-selected" for every month or year it browses to, and its own
  // keyboard cursor starts nowhere near the selected day; so the keys are this picker's, and a
  // selection counts as a pick only when a button press made it.
  calendar_->signal_key_press_event().connect(sigc::mem_fun(*this, &DatePicker::onKey), false);
  calendar_->signal_button_press_event().connect(
      [this](GdkEventButton*) {
        pressing_ = true;
        monthChanged_ = false;
        return false;
      },
      false);
  calendar_->signal_button_release_event().connect(
      [this](GdkEventButton*) {
        pressing_ = false;
        return false;
      },
      false);
  // The calendar selects a day after each month it browses to (an arrow in its header, or a
  // day of the previous or next month, which is then selected once more as the pick).
  calendar_->signal_month_changed().connect([this] { monthChanged_ = true; });
  calendar_->signal_day_selected().connect([this] {
    if (moving_ || !pressing_) return;
    if (monthChanged_) {
      monthChanged_ = false;
      return;
    }
    pick(selectedDay());
  });
  popover_.add(*calendar_);
  calendar_->show();
}

void DatePicker::moveCursor(CalendarDay day) {
  moving_ = true;
  calendar_->select_month(static_cast<guint>(day.month - 1), static_cast<guint>(day.year));
  calendar_->select_day(static_cast<guint>(day.day));
  moving_ = false;
}

void DatePicker::pick(CalendarDay day) {
  pressing_ = false;
  monthChanged_ = false;
  picked_(l10n::localDateTime(day.year, day.month, day.day));
  popover_.popdown();
}

bool DatePicker::onKey(GdkEventKey* event) {
  const auto key = calendarKey(event->keyval, static_cast<GdkModifierType>(event->state));
  if (!key) return false;
  if (key->picks) {
    pick(selectedDay());
  } else if (key->step) {
    moveCursor(moved(selectedDay(), *key->step));
  }
  return true;
}

CalendarDay DatePicker::selectedDay() const {
  guint year = 0, month = 0, day = 0;
  calendar_->get_date(year, month, day);
  if (day == 0) return shown_;
  return {static_cast<int>(year), static_cast<int>(month) + 1, static_cast<int>(day)};
}

// A popover cannot leave its window, and a small dialog has no room for the calendar above or
// below the button: the window grows while the calendar is open. True when it must grow.
bool DatePicker::makeRoomBelow() {
  auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
  if (!window || !window->get_is_toplevel() || !get_realized()) return false;
  int x = 0;
  int bottom = 0;
  if (!translate_coordinates(*window, 0, get_allocated_height(), x, bottom)) return false;
  int minimum = 0;
  int natural = 0;
  // The popover is hidden and asks for no room yet; its calendar (with its margin) does.
  calendar_->get_preferred_height(minimum, natural);
  neededHeight_ = bottom + natural + kPopoverGap;
  // What the window asks for, not what it has: it may still be shrinking from the last time.
  int windowMinimum = 0;
  int windowNatural = 0;
  window->get_preferred_height(windowMinimum, windowNatural);
  if (windowNatural >= neededHeight_) return false;
  int width = -1;
  int height = -1;
  window->get_size_request(width, height);
  windowHeightRequest_ = height;
  // Its width as it is: a window that cannot be resized takes its natural width otherwise.
  window->set_size_request(std::max(width, window->get_allocated_width()), neededHeight_);
  if (window->get_allocated_height() >= neededHeight_) return false;
  popupPending_ = true;
  windowResized_ = window->signal_size_allocate().connect(
      sigc::mem_fun(*this, &DatePicker::onWindowAllocated), true);
  popupLater_ = Glib::signal_timeout().connect(
      [this] {
        popupNow();
        return false;
      },
      kGrowTimeoutMs);
  return true;
}

void DatePicker::onWindowAllocated(Gtk::Allocation& allocation) {
  if (allocation.get_height() < neededHeight_) return;
  // Not within the window's allocation, which would place the popover only a frame later.
  windowResized_.disconnect();
  popupLater_.disconnect();
  popupLater_ = Glib::signal_idle().connect([this] {
    popupNow();
    return false;
  });
}

void DatePicker::popupNow() {
  windowResized_.disconnect();
  popupLater_.disconnect();
  if (!popupPending_) return;
  popupPending_ = false;
  if (get_active()) popover_.popup();
}

void DatePicker::giveRoomBack() {
  popupPending_ = false;
  windowResized_.disconnect();
  popupLater_.disconnect();
  if (!windowHeightRequest_) return;
  auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
  if (window && window->get_is_toplevel()) {
    int width = -1;
    int height = -1;
    window->get_size_request(width, height);
    // The width it had stays its minimum, so that the dialog does not narrow on closing.
    window->set_size_request(width, *windowHeightRequest_);
  }
  windowHeightRequest_.reset();
}

}  // namespace vidaroradi::app
