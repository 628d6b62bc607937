/*
 * Builds one list row per participant. Its controls show entry_, the stored entry, and every
 * change made by the user goes through run(). run() calls one of the LessonWrites callbacks and,
 * when that reports failure and the row still exists, drops the pending values and shows the
 * stored state again. syncing_ brackets changes the code makes itself, so the signal handlers do
 * not write them back. pendingAttendance_ and pendingMinutes_ hold what was sent until update()
 * brings the new stored entry and clears them.
 */
#include "features/lessons/lesson_row.h"

#include <gdk/gdkkeysyms.h>

#include <gtkmm/window.h>

#include <memory>

#include "app/views/accessible.h"
#include "app/views/student_avatar.h"
#include "l10n/lesson_texts.h"

namespace vidaroradi::features {

namespace {

using domain::Attendance;
using domain::LessonMark;
using l10n::lessonTexts;

std::string displayName(const data::Student& student) {
  return student.lastName + ", " + student.firstName;
}

// The attendance choice's ids are the stored names.
std::string idOf(Attendance attendance) { return std::string(domain::enumName(attendance)); }

// Digits 1 to 5 on the main row and the keypad cover all five marks. The keys +, o, O, 0 and − are
// extra ways to give plus, neutral and minus, so ++ and −− can only be reached by digits.
std::optional<LessonMark> markOfKey(guint key) {
  switch (key) {
    case GDK_KEY_1: case GDK_KEY_KP_1: return LessonMark::plusPlus;
    case GDK_KEY_2: case GDK_KEY_KP_2: return LessonMark::plus;
    case GDK_KEY_3: case GDK_KEY_KP_3: return LessonMark::neutral;
    case GDK_KEY_4: case GDK_KEY_KP_4: return LessonMark::minus;
    case GDK_KEY_5: case GDK_KEY_KP_5: return LessonMark::minusMinus;
    case GDK_KEY_plus: case GDK_KEY_KP_Add: return LessonMark::plus;
    case GDK_KEY_o: case GDK_KEY_O: case GDK_KEY_0: case GDK_KEY_KP_0: return LessonMark::neutral;
    case GDK_KEY_minus: case GDK_KEY_KP_Subtract: return LessonMark::minus;
    default: return std::nullopt;
  }
}

}  // namespace

LessonRow::LessonRow(const data::Student& student, const data::LessonEntry& entry,
                     const std::filesystem::path& pictures, LessonWrites writes)
    : student_(student), entry_(entry), writes_(std::move(writes)) {
  const auto& texts = lessonTexts();
  get_style_context()->add_class("lesson-row");
  if (!student_.active) get_style_context()->add_class("inactive");
  app::setAccessibleName(*this, displayName(student_));
  box_.set_margin_top(4);
  box_.set_margin_bottom(4);
  box_.set_margin_start(4);
  box_.set_margin_end(8);

  std::optional<std::filesystem::path> picture;
  // Only a student with a picture name gets a path, which is joined onto the pictures folder;
  // otherwise the avatar gets none.
  if (student_.picture) picture = pictures / *student_.picture;
  auto* avatar = Gtk::make_managed<app::StudentAvatar>(student_.avatarSeed, picture, 32,
                                                      !student_.active);
  avatar->set_valign(Gtk::ALIGN_CENTER);
  box_.pack_start(*avatar, Gtk::PACK_SHRINK);

  name_.set_text(displayName(student_));
  name_.set_xalign(0);
  name_.set_ellipsize(Pango::ELLIPSIZE_END);
  name_.set_width_chars(18);
  name_.set_max_width_chars(18);
  if (!student_.active) name_.get_style_context()->add_class("muted");
  box_.pack_start(name_, Gtk::PACK_SHRINK);

  attendance_.append(idOf(Attendance::present), texts.present());
  attendance_.append(idOf(Attendance::missing), texts.missing());
  attendance_.append(idOf(Attendance::late), texts.late());
  attendance_.set_valign(Gtk::ALIGN_CENTER);
  app::setAccessibleName(attendance_, texts.attendanceLabel());
  attendance_.signal_changed().connect([this] {
    if (syncing_) return;
    // An id that names no attendance is ignored. Choosing late ends in askMinutes, so nothing is
    // written until the minutes are committed.
    const auto chosen = domain::enumFromName<Attendance>(attendance_.get_active_id().raw());
    if (chosen) setAttendance(*chosen);
  });
  // A fixed width of 330 pixels, whether or not the minutes and the excuse are shown.
  attendanceSlot_.set_size_request(330, -1);
  attendanceSlot_.pack_start(attendance_, Gtk::PACK_SHRINK);
  box_.pack_start(attendanceSlot_, Gtk::PACK_SHRINK);

  minutes_.set_width_chars(3);
  minutes_.set_max_width_chars(3);
  minutes_.set_max_length(3);
  minutes_.set_input_purpose(Gtk::INPUT_PURPOSE_DIGITS);
  minutes_.set_valign(Gtk::ALIGN_CENTER);
  // Hidden from the show_all at the end of the constructor; showStored and askMinutes decide when
  // the field is visible.
  minutes_.set_no_show_all(true);
  app::setAccessibleName(minutes_, texts.minutesLabel());
  minutes_.signal_activate().connect([this] {
    commitMinutes();
    // The row moves on only when the commit left no error showing, so an invalid value keeps the
    // focus in place.
    if (!error_.get_visible() && move_) move_(1);
  });
  minutes_.signal_key_press_event().connect(
      [this](GdkEventKey* event) {
        // Escape discards the typed minutes by showing the stored state, and the focus goes back
        // to the row. Other keys go on to the entry.
        if (event->keyval != GDK_KEY_Escape) return false;
        showStored();
        grab_focus();
        return true;
      },
      false);
  minutes_.signal_focus_out_event().connect([this](GdkEventFocus*) {
    commitMinutes();
    return false;
  });
  attendanceSlot_.pack_start(minutes_, Gtk::PACK_SHRINK);
  minutesUnit_.set_text(texts.minutesShort());
  minutesUnit_.get_style_context()->add_class("muted");
  minutesUnit_.set_no_show_all(true);
  attendanceSlot_.pack_start(minutesUnit_, Gtk::PACK_SHRINK);

  excused_.set_label(texts.excused());
  excused_.set_valign(Gtk::ALIGN_CENTER);
  excused_.set_no_show_all(true);
  app::setAccessibleName(excused_, texts.excused());
  excused_.signal_toggled().connect([this] {
    if (syncing_) return;
    const bool ticked = excused_.get_active();
    run([this, ticked] { return writes_.setExcused(student_.id, ticked); });
  });
  attendanceSlot_.pack_start(excused_, Gtk::PACK_SHRINK);

  markBox_.get_style_context()->add_class("linked");
  markBox_.set_valign(Gtk::ALIGN_CENTER);
  for (LessonMark mark : domain::enumValues<LessonMark>()) {
    // The mark's enum value is its index into marks_, which holds five buttons.
    auto& button = marks_[static_cast<std::size_t>(mark)];
    button.set_label(std::string(domain::markText(mark)));
    button.set_size_request(32, -1);
    button.set_focus_on_click(false);
    app::setAccessibleName(button, texts.markLabel() + " " + std::string(domain::markText(mark)));
    button.signal_toggled().connect([this, mark] {
      if (syncing_) return;
      // Untoggling the active button clears the mark. When setMark switches the other buttons off,
      // syncing_ keeps their handlers from writing.
      setMark(marks_[static_cast<std::size_t>(mark)].get_active() ? std::optional(mark)
                                                                   : std::nullopt);
    });
    markBox_.pack_start(button, Gtk::PACK_SHRINK);
  }
  box_.pack_start(markBox_, Gtk::PACK_SHRINK);

  homework_.set_label(texts.homeworkMissing());
  homework_.set_valign(Gtk::ALIGN_CENTER);
  app::setAccessibleName(homework_, texts.homeworkMissing());
  homework_.signal_toggled().connect([this] {
    if (syncing_) return;
    const bool ticked = homework_.get_active();
    run([this, ticked] { return writes_.setHomeworkMissing(student_.id, ticked); });
  });
  box_.pack_start(homework_, Gtk::PACK_SHRINK);

  note_.set_placeholder_text(texts.noteLabel());
  note_.set_width_chars(12);
  note_.set_valign(Gtk::ALIGN_CENTER);
  app::setAccessibleName(note_, texts.noteLabel());
  note_.signal_activate().connect([this] {
    commitNote();
    if (!error_.get_visible() && move_) move_(1);
  });
  note_.signal_focus_out_event().connect([this](GdkEventFocus*) {
    commitNote();
    return false;
  });
  box_.pack_start(note_, Gtk::PACK_EXPAND_WIDGET);

  error_.get_style_context()->add_class("error-text");
  error_.set_no_show_all(true);
  box_.pack_start(error_, Gtk::PACK_SHRINK);

  add(box_);
  // Connected with after set to false, so it runs before the row's default key handling.
  signal_key_press_event().connect([this](GdkEventKey* event) { return onKey(*event); },
                                   false);
  // Sets the controls from the stored entry first. The widgets marked no_show_all keep the
  // visibility showStored gave them through show_all.
  showStored();
  show_all();
}

void LessonRow::update(const data::Student& student, const data::LessonEntry& entry) {
  // An identical update changes nothing, so the controls are not redrawn. Otherwise the pending
  // values are dropped, because the stored entry now stands for them.
  if (student_ == student && entry_ == entry) return;
  student_ = student;
  entry_ = entry;
  pendingAttendance_.reset();
  pendingMinutes_.reset();
  showStored();
}

std::optional<std::string> LessonRow::error() const {
  if (!error_.get_visible()) return std::nullopt;
  return error_.get_text();
}

bool LessonRow::onKey(const GdkEventKey& event) {
  // Keys typed into the minutes or the note belong to them.
  auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
  const Gtk::Widget* focus = window ? window->get_focus() : nullptr;
  if (focus == &note_ || focus == &minutes_) return false;
  constexpr auto modifiers = GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK;
  // Combinations with Ctrl, Alt or Super are left to other handlers. Shift is not in the mask, so
  // shifted keys such as + and O still count.
  if ((event.state & modifiers) != 0) return false;
  if (auto mark = markOfKey(event.keyval)) {
    setMark(mark);
    return true;
  }
  switch (event.keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
      if (move_) move_(1);
      return true;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
      if (move_) move_(-1);
      return true;
    case GDK_KEY_BackSpace:
    case GDK_KEY_Delete:
      setMark(std::nullopt);
      return true;
    case GDK_KEY_a:
      setAttendance(Attendance::present);
      return true;
    case GDK_KEY_f:
      // Toggles from the pending value when one exists. For example, pressing f twice quickly
      // sends missing and then present, without waiting for the stored entry.
      setAttendance(pendingAttendance_.value_or(entry_.attendance) == Attendance::missing
                        ? Attendance::present
                        : Attendance::missing);
      return true;
    case GDK_KEY_v:
      askMinutes();
      return true;
    case GDK_KEY_e:
      // Excusing only applies when the student is not present. It flips the stored entry_.excused,
      // not the checkbox.
      if (pendingAttendance_.value_or(entry_.attendance) != Attendance::present) {
        const bool excused = !entry_.excused;
        run([this, excused] { return writes_.setExcused(student_.id, excused); });
      }
      return true;
    case GDK_KEY_h: {
      const bool missing = !entry_.homeworkMissing;
      run([this, missing] { return writes_.setHomeworkMissing(student_.id, missing); });
      return true;
    }
    case GDK_KEY_n:
      note_.grab_focus();
      return true;
    default:
      return false;
  }
}

void LessonRow::run(std::function<Task<bool>()> write) {
  // Clears any shown error, then starts the write and drops the Task. The ViewLifetime lets the
  // coroutine find out later whether this row still exists.
  setError(std::nullopt);
  (void)runWrite(this, std::move(write), std::make_shared<app::ViewLifetime>(*this));
}

// Static, with a raw self pointer: it touches self only after alive confirms the row still exists
// once the write has finished.
Task<void> LessonRow::runWrite(LessonRow* self, std::function<Task<bool>()> write,
                               std::shared_ptr<app::ViewLifetime> alive) {
  const bool stored = co_await write();
  if (!stored && alive->alive()) {
    self->pendingAttendance_.reset();
    self->pendingMinutes_.reset();
    self->showStored();
  }
}

void LessonRow::setMark(std::optional<LessonMark> mark) {
  // Shown at once; the stored value comes back through update().
  syncing_ = true;
  for (LessonMark m : domain::enumValues<LessonMark>()) {
    marks_[static_cast<std::size_t>(m)].set_active(mark == m);
  }
  syncing_ = false;
  run([this, mark] { return writes_.setMark(student_.id, mark); });
}

void LessonRow::setAttendance(Attendance attendance) {
  // Late is not written here; askMinutes shows the field, and commitMinutes writes late together
  // with the minutes.
  if (attendance == Attendance::late) {
    askMinutes();
    return;
  }
  pendingAttendance_ = attendance;
  pendingMinutes_.reset();
  run([this, attendance] {
    return writes_.setAttendance(student_.id, attendance, std::nullopt);
  });
}

void LessonRow::askMinutes() {
  syncing_ = true;
  attendance_.set_active_id(idOf(Attendance::late));
  // The preset is the pending minutes, or else the stored ones, or else 5.
  minutes_.set_text(std::to_string(pendingMinutes_.value_or(entry_.minutesLate.value_or(5))));
  syncing_ = false;
  minutes_.show();
  minutesUnit_.show();
  minutes_.grab_focus();
}

void LessonRow::commitMinutes() {
  // Only commits while the field is showing and late is the chosen attendance; otherwise it does
  // nothing, and no error is set.
  if (!minutes_.get_visible() || attendance_.get_active_id() != idOf(Attendance::late)) return;
  // Whole minutes as digits only; anything else is refused and stays as typed.
  const std::string text = minutes_.get_text();
  int minutes = 0;
  // "12" is read as 12, while "", "1a" or "-3" are refused. At most three digits keeps stoi within
  // the int range.
  const bool digits = !text.empty() && text.size() <= 3 &&
                      text.find_first_not_of("0123456789") == std::string::npos;
  if (digits) minutes = std::stoi(text);
  if (!digits || !domain::isValidMinutesLate(minutes)) {
    setError(lessonTexts().minutesInvalid());
    return;
  }
  setError(std::nullopt);
  // Skips a write when the minutes match what was just sent, or, with nothing pending, what is
  // already stored as late.
  if (pendingMinutes_ == minutes) return;
  if (!pendingMinutes_ && entry_.attendance == Attendance::late && entry_.minutesLate == minutes) {
    return;
  }
  pendingAttendance_ = Attendance::late;
  pendingMinutes_ = minutes;
  run([this, minutes] {
    return writes_.setAttendance(student_.id, Attendance::late, minutes);
  });
}

void LessonRow::commitNote() {
  const std::string text = note_.get_text();
  // An unchanged note is not written again, and any error shown for it is cleared.
  if (text == entry_.note) {
    setError(std::nullopt);
    return;
  }
  // A note that does not fit is refused and stays as typed, never cut.
  if (!domain::isValidLessonNote(text)) {
    setError(lessonTexts().noteTooLong());
    note_.get_style_context()->add_class("error");
    return;
  }
  note_.get_style_context()->remove_class("error");
  run([this, text] { return writes_.setNote(student_.id, text); });
}

void LessonRow::setError(std::optional<std::string> text) {
  // No text hides the error label and also removes the note field's error highlight.
  error_.set_text(text.value_or(""));
  error_.set_visible(text.has_value());
  if (!text) note_.get_style_context()->remove_class("error");
}

void LessonRow::showStored() {
  // syncing_ covers all the updates below, so none of the handlers writes the stored values back.
  syncing_ = true;
  attendance_.set_active_id(idOf(entry_.attendance));
  const bool late = entry_.attendance == Attendance::late;
  // A field being typed into keeps its text.
  if (!minutes_.is_focus()) {
    if (late) minutes_.set_text(std::to_string(entry_.minutesLate.value_or(5)));
    minutes_.set_visible(late);
    minutesUnit_.set_visible(late);
  }
  excused_.set_active(entry_.excused);
  // The excuse is only offered when the student is missing or late.
  excused_.set_visible(entry_.attendance != Attendance::present);
  for (LessonMark m : domain::enumValues<LessonMark>()) {
    marks_[static_cast<std::size_t>(m)].set_active(entry_.mark == m);
  }
  homework_.set_active(entry_.homeworkMissing);
  if (!note_.is_focus()) note_.set_text(entry_.note);
  syncing_ = false;
}

}  // namespace vidaroradi::features
