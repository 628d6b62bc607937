#pragma once

// The participants of an exam, one entry row each, in the gradebook's student order. Rows
// are matched by student id when the gradebook comes again, so the row the user types in
// keeps its text and focus; a change of the grading mode or of who takes part builds all
// rows anew. A long list makes the rows of one screen first and the rest while the program
// is idle; Enter or Tab onto a row not made yet makes it at once. Alt+A ticks or clears
// "Abwesend" in the row that holds the keyboard focus.

#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "app/views/progressive_rows.h"
#include "data/gradebook.h"
#include "features/exams/entry_row.h"

namespace vidaroradi::features {

class EntryList : public Gtk::ScrolledWindow {
 public:
  // The height of a row on screen (a 32-pixel avatar and the field, with the row's padding).
  static constexpr int kRowHeight = 44;

  EntryList(std::filesystem::path pictures, EntryWrites writes);

  void update(const data::Gradebook& gradebook, const data::Exam& exam);
  // The list is about to go; what is typed in it is dropped, not written.
  void drop();

  // The rows in participant order; one not made yet is null (row(i) makes it).
  const std::vector<std::unique_ptr<EntryRow>>& rows() const { return rows_.rows(); }
  EntryRow& row(std::size_t i) { return rows_.row(i); }
  std::size_t size() const { return rows_.size(); }
  // Every row is made.
  bool complete() const { return rows_.complete(); }

 private:
  // The row `step` rows away from the row of `studentId` takes the focus; false when there
  // is none (the first and the last row).
  bool moveFrom(std::int64_t studentId, int step);
  // The row that holds the keyboard focus, or null.
  EntryRow* focusedRow();

  std::unique_ptr<EntryRow> makeRow(std::size_t i);
  // The row under the pointer stands out. The rows have no input window of their own (a
  // window each would cost every row a widget more): the list follows the pointer instead.
  void followPointer();
  void hoverAtPointer();
  void setHovered(EntryRow* row);

  std::filesystem::path pictures_;
  EntryWrites writes_;
  // What the rows show, kept for the rows made later.
  std::optional<data::Exam> exam_;
  std::vector<data::Student> participants_;
  std::vector<std::optional<data::GradeEntry>> entries_;
  EntryRow* hovered_ = nullptr;
  std::vector<std::string> names_;
  // For each participant, the start of the name that tells it apart from the others.
  std::vector<std::string> keptStarts_;
  Gtk::Box box_{Gtk::ORIENTATION_VERTICAL, 0};
  // A row that goes drops its typed text: it must not be written on its way out.
  app::ProgressiveRows<EntryRow> rows_{box_, kRowHeight,
                                       [this](std::size_t i) { return makeRow(i); },
                                       [this](EntryRow& row) {
                                         if (&row == hovered_) hovered_ = nullptr;
                                         row.drop();
                                       }};
};

}  // namespace vidaroradi::features
