#include "app/views/date_picker.h"

#include "app/views/accessible.h"
#include "l10n/formatting.h"

namespace vidaroradi::app {

DatePicker::DatePicker(const std::string& accessibleName,
                       std::function<void(domain::DateTime)> picked)
    : picked_(std::move(picked)) {
  setAccessibleName(*this, accessibleName);
  get_style_context()->add_class("outline");
  popover_.add(calendar_);
  calendar_.show();
  calendar_.property_margin() = 8;
  set_popover(popover_);
  calendar_.signal_day_selected().connect([this] {
    guint y = 0, m = 0, d = 0;
    calendar_.get_date(y, m, d);
    if (d == 0 || showing_) return;
    picked_(l10n::localDateTime(static_cast<int>(y), static_cast<int>(m) + 1,
                                static_cast<int>(d)));
  });
  calendar_.signal_day_selected_double_click().connect([this] { popover_.popdown(); });
}

void DatePicker::showDate(domain::DateTime date) {
  set_label(l10n::formatDate(date));
  const auto fields = l10n::localFields(date);
  // Selecting the shown day reports itself as picked; that is not the user's choice.
  showing_ = true;
  calendar_.select_month(static_cast<guint>(fields.month - 1), static_cast<guint>(fields.year));
  calendar_.select_day(static_cast<guint>(fields.day));
  showing_ = false;
}

}  // namespace vidaroradi::app
