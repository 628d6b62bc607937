#pragma once

// The participants of an exam, one entry row each, in the gradebook's student order. Rows
// are matched by student id when the gradebook comes again, so the row the user types in
// keeps its text and focus; a change of the grading mode or of who takes part builds all
// rows anew.

#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "app/views/keyed_rows.h"
#include "data/gradebook.h"
#include "features/exams/entry_row.h"

namespace vidaroradi::features {

class EntryList : public Gtk::ScrolledWindow {
 public:
  EntryList(std::filesystem::path pictures, EntryWrites writes);

  void update(const data::Gradebook& gradebook, const data::Exam& exam);
  // The list is about to go; what is typed in it is dropped, not written.
  void drop();

  const std::vector<std::unique_ptr<EntryRow>>& rows() const { return rows_.rows(); }

 private:
  // Enter in the row of `studentId` leads to the next row's cell; the last row stays.
  void focusAfter(std::int64_t studentId);

  std::filesystem::path pictures_;
  EntryWrites writes_;
  Gtk::Box box_{Gtk::ORIENTATION_VERTICAL, 0};
  // A row that goes drops its typed text: it must not be written on its way out.
  app::KeyedRows<EntryRow> rows_{box_, [](EntryRow& row) { row.drop(); }};
  std::optional<domain::GradingMode> mode_;
};

}  // namespace vidaroradi::features
