#pragma once

// The class dialog: creates a class, edits one, or copies one into the next school year. It
// only returns what was entered; the calling flow writes.

#include <gtkmm/comboboxtext.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/views/date_picker.h"
#include "app/views/form_dialog.h"
#include "data/async/task.h"
#include "data/database/tables.h"
#include "domain/date_time.h"

namespace vidaroradi::features {

struct ClassFormResult {
  std::string name;
  int startYear = 0;
  domain::DateTime secondHalfStart;
  bool operator==(const ClassFormResult&) const = default;
};

class ClassDialog : public app::FormDialog {
 public:
  using Clock = std::function<domain::DateTime()>;
  enum class Mode { create, edit, copy };

  // `schoolClass` is the class edited or copied; none in create mode.
  ClassDialog(Mode mode, std::optional<data::SchoolClass> schoolClass, Clock clock);

  // The start year of the current school year: this calendar year from August on, else the
  // previous one.
  static int defaultStartYear(domain::DateTime now);
  // The four years around the default start year, plus `year` when it is not among them,
  // ascending.
  static std::vector<int> yearOptions(int year, int defaultStart);

  // Validates; the result when the name is not blank, else shows the error and gives none.
  std::optional<ClassFormResult> submit();

  // The state, for the flows' tests.
  int chosenYear() const { return year_; }
  std::optional<domain::DateTime> secondHalfStart() const { return secondHalfStart_; }
  const std::vector<int>& offeredYears() const { return offered_; }
  void chooseYear(int year);
  void pickSecondHalfStart(domain::DateTime date);

 private:
  void fillYears();
  void showSecondHalfStart();

  Mode mode_;
  std::optional<data::SchoolClass> schoolClass_;
  int defaultStart_;
  int year_;
  std::optional<domain::DateTime> secondHalfStart_;
  std::vector<int> offered_;
  bool filling_ = false;

  Gtk::Entry name_;
  Gtk::ComboBoxText years_;
  app::DatePicker datePicker_;
};

// Shows the dialog over the view's window and waits for it; none when it was cancelled.
Task<std::optional<ClassFormResult>> showClassDialog(Gtk::Widget& view, ClassDialog::Mode mode,
                                                     std::optional<data::SchoolClass> schoolClass,
                                                     ClassDialog::Clock clock);

}  // namespace vidaroradi::features
