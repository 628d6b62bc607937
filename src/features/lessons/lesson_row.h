#pragma once

// One participant of a lesson: avatar and name, attendance (with minutes late and the
// excuse), the mark ++ to −−, missing homework and a note. Keyboard first: with the row
// focused, single keys set the mark (1–5, +, o, −; Backspace clears it), "a" present, "f"
// missing, "v" late (the minutes field takes the focus), "e" excused, "h" homework, "n" the
// note; Enter, Up and Down move between the rows (the list's own navigation). Every change
// is written at once through the callbacks and comes back through update().

#include <gtkmm/box.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/listboxrow.h>
#include <gtkmm/togglebutton.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/views/view_lifetime.h"
#include "data/async/task.h"
#include "data/database/tables.h"
#include "domain/lesson_record.h"

namespace vidaroradi::features {

// The writes of a row, each already guarded (true when it was stored).
struct LessonWrites {
  std::function<Task<bool>(std::int64_t studentId, domain::Attendance,
                           std::optional<int> minutes)>
      setAttendance;
  std::function<Task<bool>(std::int64_t studentId, bool)> setExcused;
  std::function<Task<bool>(std::int64_t studentId, std::optional<domain::LessonMark>)> setMark;
  std::function<Task<bool>(std::int64_t studentId, bool)> setHomeworkMissing;
  std::function<Task<bool>(std::int64_t studentId, std::string)> setNote;
};

class LessonRow : public Gtk::ListBoxRow {
 public:
  LessonRow(const data::Student& student, const data::LessonEntry& entry,
            const std::filesystem::path& pictures, LessonWrites writes);

  // The stored state; a note or minutes being typed stay.
  void update(const data::Student& student, const data::LessonEntry& entry);

  // Moves the focus to the row `step` rows on (Enter, Down, and Enter in the minutes or the
  // note) or back (Up).
  void setMove(std::function<void(int step)> move) { move_ = std::move(move); }

  std::int64_t studentId() const { return student_.id; }
  const data::LessonEntry& entry() const { return entry_; }
  Gtk::ToggleButton& markButton(domain::LessonMark mark) {
    return marks_[static_cast<std::size_t>(mark)];
  }
  Gtk::ComboBoxText& attendanceChoice() { return attendance_; }
  Gtk::Entry& minutesField() { return minutes_; }
  Gtk::CheckButton& excusedBox() { return excused_; }
  Gtk::CheckButton& homeworkBox() { return homework_; }
  Gtk::Entry& noteField() { return note_; }
  std::optional<std::string> error() const;

 private:
  // A key pressed while the row or one of its buttons has the focus; true when it was used.
  bool onKey(const GdkEventKey& event);
  // Runs a write and, when the row still exists afterwards, shows what is stored again if it
  // failed (a refused write leaves the controls as they were before).
  void run(std::function<Task<bool>()> write);
  static Task<void> runWrite(LessonRow* self, std::function<Task<bool>()> write,
                             std::shared_ptr<app::ViewLifetime> alive);

  void setMark(std::optional<domain::LessonMark> mark);
  void setAttendance(domain::Attendance attendance);
  void askMinutes();
  void commitMinutes();
  void commitNote();
  void setError(std::optional<std::string> text);
  void showStored();

  data::Student student_;
  data::LessonEntry entry_;
  LessonWrites writes_;
  std::function<void(int)> move_;
  bool syncing_ = false;
  // What was sent and has not come back yet: keys typed in quick succession build on it.
  std::optional<domain::Attendance> pendingAttendance_;
  std::optional<int> pendingMinutes_;

  Gtk::Box box_{Gtk::ORIENTATION_HORIZONTAL, 10};
  Gtk::Label name_;
  // Attendance, minutes and excuse in a slot of fixed width, so that the marks line up.
  Gtk::Box attendanceSlot_{Gtk::ORIENTATION_HORIZONTAL, 6};
  Gtk::ComboBoxText attendance_;
  Gtk::Entry minutes_;
  Gtk::Label minutesUnit_;
  Gtk::CheckButton excused_;
  Gtk::Box markBox_{Gtk::ORIENTATION_HORIZONTAL, 0};
  std::array<Gtk::ToggleButton, 5> marks_;
  Gtk::CheckButton homework_;
  Gtk::Entry note_;
  Gtk::Label error_;
};

}  // namespace vidaroradi::features
