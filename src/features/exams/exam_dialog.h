#pragma once

// The exam dialog: names and dates a new exam or an existing one. It only returns what was
// entered; the calling flow writes.

#include <gtkmm/entry.h>

#include <optional>
#include <string>

#include "app/views/date_picker.h"
#include "app/views/form_dialog.h"
#include "data/async/task.h"
#include "domain/date_time.h"

namespace vidaroradi::features {

struct ExamFormResult {
  std::string name;
  domain::DateTime date;
  bool operator==(const ExamFormResult&) const = default;
};

class ExamDialog : public app::FormDialog {
 public:
  ExamDialog(std::string name, domain::DateTime date, bool isNew);

  // The trimmed name and the date, or none (and the name error shown) for a blank name.
  std::optional<ExamFormResult> submit();

  domain::DateTime chosenDate() const { return date_; }
  void pickDate(domain::DateTime date);

 private:
  domain::DateTime date_;
  Gtk::Entry name_;
  app::DatePicker datePicker_;
};

// Shows the dialog over the view's window and waits; none when it was cancelled.
Task<std::optional<ExamFormResult>> showExamDialog(Gtk::Widget& view, std::string name,
                                                   domain::DateTime date, bool isNew);

}  // namespace vidaroradi::features
