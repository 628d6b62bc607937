/*
 * Keeps one entry row per participant of an exam in a vertical box, built through rows_ by makeRow
 * and matched by student id on each update. update fills the participant, entry and name-start
 * vectors that makeRow reads, so rows made later while idle see the same data. Each row gets
 * moveFrom to hand the focus on by a step. The hovered row is tracked from pointer motion on the
 * viewport.
 */
#include "features/exams/entry_list.h"

#include <algorithm>

#include "app/shortcuts/screen_actions.h"
#include "app/views/distinguishing_prefix.h"
#include "app/views/scroll_into_view.h"

namespace vidaroradi::features {

EntryList::EntryList(std::filesystem::path pictures, EntryWrites writes)
    : pictures_(std::move(pictures)), writes_(std::move(writes)) {
  set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  box_.set_margin_end(8);
  add(box_);
  // Only the focused row is toggled; with no row focused the action does nothing.
  app::addScreenAction(*this, app::actions::absent, [this] {
    if (EntryRow* row = focusedRow()) row->toggleAbsent();
  });
  followPointer();
}

EntryRow* EntryList::focusedRow() {
  for (const auto& row : rows_.rows()) {
    if (row && row->holdsFocus()) return row.get();
  }
  return nullptr;
}

void EntryList::followPointer() {
  // add() has just wrapped box_ in a viewport, so this must run after it.
  auto* viewport = get_child();
  if (!viewport) return;
  viewport->add_events(Gdk::POINTER_MOTION_MASK | Gdk::LEAVE_NOTIFY_MASK);
  // Motion over a row's field reaches the viewport too: the field lets it pass.
  viewport->signal_motion_notify_event().connect([this](GdkEventMotion*) {
    hoverAtPointer();
    return false;
  });
  viewport->signal_leave_notify_event().connect([this](GdkEventCrossing* event) {
    // A move into a child window reports INFERIOR and keeps the hover; only a real exit clears it.
    if (event->detail != GDK_NOTIFY_INFERIOR) setHovered(nullptr);
    return false;
  });
  // Scrolling moves another row under a resting pointer.
  get_vadjustment()->signal_value_changed().connect([this] {
    if (hovered_) hoverAtPointer();
  });
}

void EntryList::hoverAtPointer() {
  int x = 0;
  int y = 0;
  box_.get_pointer(x, y);
  EntryRow* under = nullptr;
  const auto origin = box_.get_allocation();
  // Row allocations share box_'s origin; subtracting it makes tops box-relative like the pointer.
  // With 44-pixel rows and no spacing, y 100 falls in the third row (88 to 131).
  if (x >= 0 && x < origin.get_width()) {
    for (const auto& row : rows_.rows()) {
      // Unmade rows are null and unmapped ones have no valid place.
      if (!row || !row->get_mapped()) continue;
      const auto area = row->get_allocation();
      const int top = area.get_y() - origin.get_y();
      if (y >= top && y < top + area.get_height()) {
        under = row.get();
        break;
      }
    }
  }
  setHovered(under);
}

void EntryList::setHovered(EntryRow* row) {
  if (row == hovered_) return;
  if (hovered_) hovered_->get_style_context()->remove_class("hovered");
  hovered_ = row;
  if (hovered_) hovered_->get_style_context()->add_class("hovered");
}

void EntryList::drop() {
  setHovered(nullptr);
  for (const auto& row : rows_.rows()) {
    if (row) row->drop();
  }
}

std::unique_ptr<EntryRow> EntryList::makeRow(std::size_t i) {
  auto row = std::make_unique<EntryRow>(*exam_, participants_[i], entries_[i], pictures_, writes_);
  // The id, not the index, is captured: moveFrom looks up the row's place when called.
  row->setMove([this, id = participants_[i].id](int step) { return moveFrom(id, step); });
  row->keepNameStart(keptStarts_[i]);
  return row;
}

void EntryList::update(const data::Gradebook& gradebook, const data::Exam& exam) {
  participants_ = gradebook.participants(exam);
  std::vector<std::int64_t> ids;
  ids.reserve(participants_.size());
  entries_.clear();
  entries_.reserve(participants_.size());
  std::vector<std::string> names;
  names.reserve(participants_.size());
  for (const auto& student : participants_) {
    ids.push_back(student.id);
    entries_.push_back(gradebook.entry(exam, student));
    names.push_back(EntryRow::nameOf(student));
  }
  // Prefixes are recomputed only when some name changed.
  if (names != names_) {
    names_ = std::move(names);
    keptStarts_ = app::distinguishingPrefixes(names_);
  }
  // The rows are made for one grading mode and one set of participants.
  if (ids != rows_.ids() || !exam_ || exam_->mode != exam.mode) rows_.clear();
  exam_ = exam;
  rows_.update(ids, [&](std::size_t i, EntryRow& row) {
    row.update(exam, participants_[i], entries_[i]);
    row.keepNameStart(keptStarts_[i]);
  });
}

bool EntryList::moveFrom(std::int64_t studentId, int step) {
  const auto& ids = rows_.ids();
  const auto at = std::find(ids.begin(), ids.end(), studentId);
  if (at == ids.end()) return false;
  // With ids [7, 9, 4], step 1 from 9 gives 2 (student 4); step -1 from 7 gives -1, so false and
  // Tab leaves the list.
  const auto target = (at - ids.begin()) + step;
  if (target < 0 || target >= static_cast<std::ptrdiff_t>(ids.size())) return false;
  // The row may have been made just now and have no place yet: it is scrolled to once it
  // has one.
  EntryRow& next = rows_.row(static_cast<std::size_t>(target));
  next.focusStop();
  app::scrollIntoView(next);
  return true;
}

}  // namespace vidaroradi::features
