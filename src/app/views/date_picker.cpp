#include "app/views/date_picker.h"

#include <glib.h>

#include "app/views/accessible.h"
#include "l10n/formatting.h"

namespace vidaroradi::app {

DatePicker::DatePicker(const std::string& accessibleName,
                       std::function<void(domain::DateTime)> picked)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4), picked_(std::move(picked)) {
  setAccessibleName(button_, accessibleName);
  button_.get_style_context()->add_class("outline");
  button_.set_halign(Gtk::ALIGN_START);
  pack_start(button_, Gtk::PACK_SHRINK);

  revealer_.set_transition_type(Gtk::REVEALER_TRANSITION_TYPE_NONE);
  revealer_.set_transition_duration(0);
  calendar_.set_halign(Gtk::ALIGN_START);
  calendar_.get_style_context()->add_class("date-picker-calendar");
  revealer_.add(calendar_);
  pack_start(revealer_, Gtk::PACK_SHRINK);

  button_.signal_toggled().connect([this] {
    if (button_.get_active()) {
      open();
    } else {
      revealer_.set_reveal_child(false);
    }
  });
  calendar_.signal_month_changed().connect([this] {
    if (!moving_) browsed_ = true;
  });
  calendar_.signal_day_selected().connect([this] {
    if (moving_) return;
    if (browsed_) {
      browsed_ = false;
      return;
    }
    // Neither the picker nor a month change moved the day: the user clicked it.
    pickHighlighted();
  });
  calendar_.signal_key_press_event().connect([this](GdkEventKey* event) { return onKey(event); },
                                             false);
  show_all();
}

void DatePicker::showDate(domain::DateTime date) {
  shown_ = date;
  button_.set_label(l10n::formatDate(date));
  const auto fields = l10n::localFields(date);
  highlight(fields.year, fields.month, fields.day);
}

void DatePicker::open() {
  // Whatever was browsed before: the calendar opens on the shown date.
  showDate(shown_);
  revealer_.set_reveal_child(true);
  calendar_.grab_focus();
}

void DatePicker::close() {
  button_.set_active(false);
  button_.grab_focus();
}

void DatePicker::highlight(int year, int month, int day) {
  moving_ = true;
  calendar_.select_month(static_cast<guint>(month - 1), static_cast<guint>(year));
  calendar_.select_day(static_cast<guint>(day));
  moving_ = false;
  browsed_ = false;
}

void DatePicker::pickHighlighted() {
  guint y = 0, m = 0, d = 0;
  calendar_.get_date(y, m, d);
  if (d == 0) return;
  close();
  picked_(l10n::localDateTime(static_cast<int>(y), static_cast<int>(m) + 1,
                              static_cast<int>(d)));
}

bool DatePicker::onKey(GdkEventKey* event) {
  const auto modifiers = event->state & gtk_accelerator_get_default_mod_mask();
  if (modifiers != 0) return false;  // Ctrl+arrows: the calendar browses on its own
  int days = 0;
  switch (event->keyval) {
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
      days = -1;
      break;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
      days = 1;
      break;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
      days = -7;
      break;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
      days = 7;
      break;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
    case GDK_KEY_space:
    case GDK_KEY_KP_Space:
      pickHighlighted();
      return true;
    case GDK_KEY_Escape:
      close();
      return true;
    default:
      return false;
  }
  // The calendar's own cursor starts nowhere (its first ← lands on the last cell shown):
  // the highlighted day is the cursor instead.
  guint y = 0, m = 0, d = 0;
  calendar_.get_date(y, m, d);
  GDate* date = g_date_new_dmy(static_cast<GDateDay>(d == 0 ? 1 : d),
                               static_cast<GDateMonth>(m + 1), static_cast<GDateYear>(y));
  if (days < 0) {
    g_date_subtract_days(date, static_cast<guint>(-days));
  } else {
    g_date_add_days(date, static_cast<guint>(days));
  }
  highlight(g_date_get_year(date), g_date_get_month(date), g_date_get_day(date));
  g_date_free(date);
  return true;
}

}  // namespace vidaroradi::app
