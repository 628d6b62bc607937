#pragma once

// The lesson dialog: the date (today at first) and "Anzahl Stunden" (1, or 2 for a double
// lesson) of a new lesson. It refuses a date outside the class's school year inline and
// returns what was chosen; the calling flow writes.

#include <gtkmm/comboboxtext.h>

#include <optional>

#include "app/views/date_picker.h"
#include "app/views/form_dialog.h"
#include "data/async/task.h"
#include "data/lesson_record.h"

namespace vidaroradi::features {

struct LessonFormResult {
  domain::DateTime date;
  int hours = 1;
  bool operator==(const LessonFormResult&) const = default;
};

class LessonDialog : public app::FormDialog {
 public:
  LessonDialog(domain::DateTime date, data::DateRange schoolYear);

  // The choice, or none (and the message shown) for a date outside the school year.
  std::optional<LessonFormResult> submit();

  void pickDate(domain::DateTime date);
  Gtk::ComboBoxText& hoursChoice() { return hours_; }

 private:
  domain::DateTime date_;
  data::DateRange schoolYear_;
  app::DatePicker datePicker_;
  Gtk::ComboBoxText hours_;
};

// Shows the dialog over the view's window and waits; none when it was cancelled.
Task<std::optional<LessonFormResult>> showLessonDialog(Gtk::Widget& view, domain::DateTime date,
                                                       data::DateRange schoolYear);

}  // namespace vidaroradi::features
