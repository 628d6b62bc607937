#pragma once

// Creates or edits a grading-key preset: a name and the lower bounds of the grades 1 to 5 as
// percentages. Returns the trimmed name and the five fractions; the caller stores them.

#include <gtkmm/entry.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "data/async/task.h"
#include "data/database/tables.h"
#include "app/views/form_dialog.h"

namespace vidaroradi::features {

struct PresetFormResult {
  std::string name;
  std::vector<double> bounds;
  bool operator==(const PresetFormResult&) const = default;
};

class PresetDialog : public app::FormDialog {
 public:
  // `preset`: the one to edit, or none for a new one, which starts with `initialBounds`
  // (else the built-in key).
  PresetDialog(Gtk::Widget& view, std::optional<data::DistributionPreset> preset,
               std::optional<std::vector<double>> initialBounds = std::nullopt);

  // The result when the name is not blank and the five bounds parse and fall from grade 1
  // to 5 within (0, 100 %]; otherwise sets the error text and gives none.
  std::optional<PresetFormResult> submit();

  Gtk::Entry& nameField() { return name_; }
  Gtk::Entry& boundField(int grade) { return bounds_.at(static_cast<std::size_t>(grade - 1)); }

 private:
  Gtk::Entry name_;
  std::array<Gtk::Entry, 5> bounds_;
};

// Shows the dialog over the view's window and waits until it is submitted or cancelled.
Task<std::optional<PresetFormResult>> showPresetDialog(
    Gtk::Widget& view, std::optional<data::DistributionPreset> preset,
    std::optional<std::vector<double>> initialBounds = std::nullopt);

}  // namespace vidaroradi::features
