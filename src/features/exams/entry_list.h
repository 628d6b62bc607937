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
#include <vector>

#include "data/gradebook.h"
#include "features/exams/entry_row.h"

namespace vidaroradi::features {

class EntryList : public Gtk::ScrolledWindow {
 public:
  EntryList(std::filesystem::path pictures, EntryWrites writes);
  ~EntryList() override;

  void update(const data::Gradebook& gradebook, const data::Exam& exam);
  // The list is about to go; what is typed in it is dropped, not written.
  void drop();

  const std::vector<std::unique_ptr<EntryRow>>& rows() const { return rows_; }

 private:
  void rebuild(const data::Gradebook& gradebook, const data::Exam& exam,
               const std::vector<data::Student>& participants);

  std::filesystem::path pictures_;
  EntryWrites writes_;
  Gtk::Box box_{Gtk::ORIENTATION_VERTICAL, 0};
  std::vector<std::unique_ptr<EntryRow>> rows_;
  std::vector<std::int64_t> ids_;
  std::optional<domain::GradingMode> mode_;
};

}  // namespace vidaroradi::features
