#pragma once

// One participant of an exam: avatar, name, the input cell (a grade or points), in points
// grading the grade that follows, and "Abwesend". The row shows what is stored, except the
// text being typed; its writes go out through the callbacks and come back through update().
//
// For the keyboard a row is one stop: its cell, or its "Abwesend" box while the student is
// absent (the cell is then disabled). Tab, Shift+Tab and Enter go from row to row, so a
// value typed after Tab always lands in a cell; Enter never ticks the box. Alt+A (offered by
// the list) and Space on the box tick and clear "Abwesend".

#include <gtkmm/box.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/label.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/views/kept_start_label.h"
#include "app/views/view_lifetime.h"
#include "data/async/task.h"
#include "data/database/tables.h"
#include "domain/grade.h"
#include "features/exams/commit_field.h"
#include "features/exams/field_frame.h"

namespace vidaroradi::features {

// The writes of a row, each already guarded (true when it was stored).
struct EntryWrites {
  std::function<Task<bool>(std::int64_t studentId, std::optional<domain::Grade>)> setGrade;
  std::function<Task<bool>(std::int64_t studentId, std::optional<double>)> setPoints;
  std::function<Task<bool>(const data::Exam&, const data::Student&, bool absent)> setAbsent;
};

class EntryRow : public Gtk::Box {
 public:
  EntryRow(const data::Exam& exam, const data::Student& student,
           std::optional<data::GradeEntry> entry, const std::filesystem::path& pictures,
           EntryWrites writes);

  // The stored state after a write or any other change; the text being typed stays.
  void update(const data::Exam& exam, const data::Student& student,
              std::optional<data::GradeEntry> entry);

  // Moves the focus to the row `step` rows away (1 the next, -1 the one before); answers
  // false when there is none.
  using Move = std::function<bool(int step)>;
  void setMove(Move move) { move_ = std::move(move); }
  void focusCell() { cell_.grab_focus(); }
  // The row's keyboard stop: the cell, or the box while the student is absent.
  void focusStop();
  // Ticks or clears "Abwesend" from the keyboard; the focus stays in the row.
  void toggleAbsent();
  // Holds the keyboard focus in its cell or its box.
  bool holdsFocus() const { return cell_.is_focus() || absent_.is_focus(); }
  // A result (grade or points) or absence is stored.
  bool hasEntry() const { return entry_.has_value(); }
  // The start of the name that tells it apart from the others; the row is never narrower
  // than that start shown whole.
  void keepNameStart(const std::string& start) { name_.setKeptStart(start); }
  // The row is about to go; what is typed in it is dropped, not written.
  void drop() { cell_.drop(); }

  // The text that stands for the stored result (empty for none or absent).
  static std::string savedText(const data::Exam& exam,
                               const std::optional<data::GradeEntry>& entry);

  // The name as the row shows it: {last name} ", " {first name}.
  static std::string nameOf(const data::Student& student);

  std::int64_t studentId() const { return student_.id; }
  CommitField& cell() { return cell_; }
  Gtk::CheckButton& absentBox() { return absent_; }
  Gtk::Label& nameLabel() { return name_; }
  const std::optional<std::string>& error() const { return error_; }
  std::string derivedGrade() const { return derived_.get_text(); }

 private:
  // A plain coroutine with its arguments by value (GCC 12 destroys the captures of
  // coroutine lambdas twice); `alive` tells whether `self` still exists after the write.
  static Task<void> writeAbsent(EntryRow* self, EntryWrites writes, data::Exam exam,
                                data::Student student, bool ticked,
                                std::shared_ptr<app::ViewLifetime> alive);

  bool on_focus(Gtk::DirectionType direction) override;
  bool onKey(GdkEventKey* event, bool onBox);

  Task<bool> commit(std::string text);
  void setError(std::optional<std::string> error);
  void showStored();

  data::Exam exam_;
  data::Student student_;
  std::optional<data::GradeEntry> entry_;
  EntryWrites writes_;
  Move move_;
  std::optional<std::string> error_;
  bool syncing_ = false;
  // "Abwesend" was cleared from the box: the cell takes the focus once it is enabled again.
  bool cellAfterClear_ = false;

  app::KeptStartLabel name_;
  // Declared before the cell it holds: the cell leaves the frame before the frame goes.
  FieldFrame cellFrame_;
  CommitField cell_;
  Gtk::Label derived_;
  Gtk::CheckButton absent_;
};

}  // namespace vidaroradi::features
