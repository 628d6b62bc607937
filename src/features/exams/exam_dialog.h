#pragma once

// The exam dialog: names and dates a new exam or an existing one. It only returns what was
// entered; the calling flow writes.

#include <gtkmm/calendar.h>
#include <gtkmm/entry.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/popover.h>

#include <optional>
#include <string>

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
  void showDate();

  domain::DateTime date_;
  bool showing_ = false;
  Gtk::Entry name_;
  Gtk::MenuButton dateButton_;
  Gtk::Popover datePopover_;
  Gtk::Calendar calendar_;
};

// Shows the dialog over the view's window and waits; none when it was cancelled.
Task<std::optional<ExamFormResult>> showExamDialog(Gtk::Widget& view, std::string name,
                                                   domain::DateTime date, bool isNew);

}  // namespace vidaroradi::features
