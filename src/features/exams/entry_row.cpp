#include "features/exams/entry_row.h"

#include <gdk/gdkkeysyms.h>

#include <memory>

#include "app/app_texts.h"
#include "app/views/accessible.h"
#include "app/views/dialogs.h"
#include "app/views/student_avatar.h"
#include "app/views/view_lifetime.h"
#include "data/gradebook.h"
#include "domain/distribution.h"

namespace vidaroradi::features {

using app::appTexts;

namespace {

bool isPoints(const data::Exam& exam) { return exam.mode == domain::GradingMode::points; }

bool isAbsent(const std::optional<data::GradeEntry>& entry) {
  return entry && entry->state == domain::GradeState::absent;
}

}  // namespace

std::string EntryRow::nameOf(const data::Student& student) {
  return student.lastName + ", " + student.firstName;
}

std::string EntryRow::savedText(const data::Exam& exam,
                                const std::optional<data::GradeEntry>& entry) {
  if (!entry || isAbsent(entry)) return {};
  if (isPoints(exam)) return entry->points ? domain::formatPoints(*entry->points) : std::string();
  const auto grade = data::Gradebook::gradeOf(entry);
  return grade ? grade->toString() : std::string();
}

EntryRow::EntryRow(const data::Exam& exam, const data::Student& student,
                   std::optional<data::GradeEntry> entry, const std::filesystem::path& pictures,
                   EntryWrites writes)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 12),
      exam_(exam),
      student_(student),
      entry_(std::move(entry)),
      writes_(std::move(writes)),
      cell_(savedText(exam_, entry_), [this](std::string text) { return commit(std::move(text)); }) {
  get_style_context()->add_class("entry-row");
  if (!student_.active) get_style_context()->add_class("inactive");

  std::optional<std::filesystem::path> picture;
  if (student_.picture) picture = pictures / *student_.picture;
  auto* avatar = Gtk::make_managed<app::StudentAvatar>(student_.avatarSeed, picture, 32,
                                                      !student_.active);
  avatar->set_valign(Gtk::ALIGN_CENTER);
  pack_start(*avatar, Gtk::PACK_SHRINK);

  name_.set_text(nameOf(student_));
  if (!student_.active) name_.get_style_context()->add_class("muted");
  pack_start(name_, Gtk::PACK_EXPAND_WIDGET);

  cell_.set_width_chars(4);
  cell_.set_max_width_chars(4);
  cell_.set_alignment(Gtk::ALIGN_CENTER);
  cell_.set_placeholder_text(isPoints(exam_) ? appTexts().pointsPlaceholder()
                                             : appTexts().gradePlaceholder());
  app::setAccessibleName(cell_, nameOf(student_));
  // Enter moves on once its write is back, unless the teacher has gone on with Tab meanwhile.
  cell_.onAccepted([this] {
    if (move_ && cell_.is_focus()) move_(1);
  });
  cell_.signal_key_press_event().connect([this](GdkEventKey* event) { return onKey(event, false); },
                                         false);
  cell_.onUnchanged([this] { setError(std::nullopt); });
  // The row the teacher types in stands out (as the one under the pointer does, by the theme).
  for (Gtk::Widget* stop : {static_cast<Gtk::Widget*>(&cell_), static_cast<Gtk::Widget*>(&absent_)}) {
    stop->property_is_focus().signal_changed().connect([this] {
      if (holdsFocus()) get_style_context()->add_class("current");
      else get_style_context()->remove_class("current");
    });
  }
  // The "/ total" stands inside the cell's frame.
  cellFrame_.set_size_request(120, -1);
  cellFrame_.set_valign(Gtk::ALIGN_CENTER);
  cellFrame_.hold(cell_);
  pack_start(cellFrame_, Gtk::PACK_SHRINK);

  derived_.set_size_request(40, -1);
  derived_.set_justify(Gtk::JUSTIFY_CENTER);
  derived_.get_style_context()->add_class("semibold");
  pack_start(derived_, Gtk::PACK_SHRINK);
  derived_.set_no_show_all(!isPoints(exam_));

  absent_.set_label(appTexts().absentLabel());
  absent_.set_size_request(110, -1);
  app::setAccessibleName(absent_, appTexts().absentLabel());
  absent_.signal_key_press_event().connect(
      [this](GdkEventKey* event) { return onKey(event, true); }, false);
  absent_.signal_toggled().connect([this] {
    if (syncing_) return;
    setError(std::nullopt);
    const bool ticked = absent_.get_active();
    cellAfterClear_ = !ticked && absent_.is_focus();
    auto writes = writes_;
    auto alive = std::make_shared<app::ViewLifetime>(*this);
    (void)writeAbsent(this, writes, exam_, student_, ticked, alive);
  });
  pack_start(absent_, Gtk::PACK_SHRINK);

  showStored();
}

void EntryRow::update(const data::Exam& exam, const data::Student& student,
                      std::optional<data::GradeEntry> entry) {
  if (exam_ == exam && student_ == student && entry_ == entry) return;
  exam_ = exam;
  student_ = student;
  entry_ = std::move(entry);
  showStored();
}

void EntryRow::showStored() {
  syncing_ = true;
  absent_.set_active(isAbsent(entry_));
  syncing_ = false;
  cell_.setValue(savedText(exam_, entry_));
  // An absent student has no text and no error: what was typed goes before the cell is
  // disabled, so that the focus leaving it has nothing to commit.
  if (isAbsent(entry_)) {
    cell_.set_text("");
    setError(std::nullopt);
  }
  cell_.set_sensitive(!isAbsent(entry_));
  cellFrame_.set_sensitive(!isAbsent(entry_));
  if (!isAbsent(entry_) && cellAfterClear_) {
    cellAfterClear_ = false;
    if (absent_.is_focus()) cell_.grab_focus();
  }
  if (isPoints(exam_)) {
    cellFrame_.setSuffix("/ " + domain::formatPoints(exam_.totalPoints.value_or(0)));
    const auto grade = data::Gradebook::gradeOf(entry_);
    derived_.set_text(grade ? grade->toString() : std::string());
  } else {
    cellFrame_.setSuffix("");
  }
}

void EntryRow::setError(std::optional<std::string> error) {
  error_ = std::move(error);
  auto style = cell_.get_style_context();
  cellFrame_.setError(error_.has_value());
  if (error_) {
    style->add_class("error");
    cell_.set_tooltip_text(*error_);
  } else {
    style->remove_class("error");
    cell_.set_tooltip_text("");
    cell_.set_has_tooltip(false);
  }
}

void EntryRow::focusStop() {
  if (isAbsent(entry_)) absent_.grab_focus();
  else cell_.grab_focus();
}

void EntryRow::toggleAbsent() {
  if (!absent_.get_active()) {
    // What was typed is meant for a student who is not there: it is dropped, not written
    // as the focus leaves the cell, which is disabled once the mark is stored.
    cell_.revert();
    absent_.grab_focus();
  }
  absent_.set_active(!absent_.get_active());
}

// The focus chain enters the row at its one stop and leaves it from there: Tab never rests
// on the box between two cells.
bool EntryRow::on_focus(Gtk::DirectionType direction) {
  const bool inside = get_focus_child() != nullptr;
  const bool tab =
      direction == Gtk::DIR_TAB_FORWARD || direction == Gtk::DIR_TAB_BACKWARD;
  if (inside && tab) return false;
  if (inside) return Gtk::Box::on_focus(direction);
  Gtk::Widget& stop = isAbsent(entry_) ? static_cast<Gtk::Widget&>(absent_)
                                       : static_cast<Gtk::Widget&>(cell_);
  if (!stop.is_sensitive() || !stop.get_mapped()) return false;
  stop.grab_focus();
  return true;
}

bool EntryRow::onKey(GdkEventKey* event, bool onBox) {
  const auto modifiers = event->state & gtk_accelerator_get_default_mod_mask();
  const bool shift = (modifiers & GDK_SHIFT_MASK) != 0;
  const bool plain = (modifiers & ~GDK_SHIFT_MASK) == 0;
  switch (event->keyval) {
    case GDK_KEY_Tab:
    case GDK_KEY_KP_Tab:
    case GDK_KEY_ISO_Left_Tab:
      // The first and the last row leave the list as Tab does elsewhere.
      if (!plain || !move_) return false;
      return move_(shift || event->keyval == GDK_KEY_ISO_Left_Tab ? -1 : 1);
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
      // On the box Enter moves on as in the cell; it never ticks "Abwesend".
      if (!onBox) return false;
      if (move_) move_(1);
      return true;
    default:
      return false;
  }
}

Task<void> EntryRow::writeAbsent(EntryRow* self, EntryWrites writes, data::Exam exam,
                                 data::Student student, bool ticked,
                                 std::shared_ptr<app::ViewLifetime> alive) {
  auto task = writes.setAbsent(exam, student, ticked);
  const bool ok = co_await task;
  // A refused change puts the box back to what is stored.
  if (!ok && alive->alive()) self->showStored();
}

Task<bool> EntryRow::commit(std::string text) {
  const std::string trimmed = app::trimText(text);
  auto writes = writes_;
  const std::int64_t studentId = student_.id;
  auto alive = std::make_shared<app::ViewLifetime>(*this);
  if (isPoints(exam_)) {
    const double total = exam_.totalPoints.value_or(0);
    std::optional<double> points;
    if (!trimmed.empty()) {
      points = domain::parsePoints(trimmed);
      if (!points || *points > total) {
        setError(appTexts().invalidPoints(domain::formatPoints(total)));
        co_return false;
      }
    }
    setError(std::nullopt);
    auto task = writes.setPoints(studentId, points);
    const bool ok = co_await task;
    if (!ok && alive->alive()) cell_.revert();
    co_return ok;
  }
  std::optional<domain::Grade> grade;
  if (!trimmed.empty()) {
    grade = domain::Grade::tryParse(trimmed);
    if (!grade) {
      setError(appTexts().invalidGrade());
      co_return false;
    }
  }
  setError(std::nullopt);
  auto task = writes.setGrade(studentId, grade);
  const bool ok = co_await task;
  // A failed write (the error toast says so) shows what is stored again: the cell never
  // shows a value that was not stored once the user has committed it.
  if (!ok && alive->alive()) cell_.revert();
  co_return ok;
}

}  // namespace vidaroradi::features
