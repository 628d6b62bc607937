#include "features/exams/entry_list.h"

#include <algorithm>

namespace vidaroradi::features {

EntryList::EntryList(std::filesystem::path pictures, EntryWrites writes)
    : pictures_(std::move(pictures)), writes_(std::move(writes)) {
  set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  box_.set_margin_end(8);
  add(box_);
}

void EntryList::drop() {
  for (const auto& row : rows_.rows()) row->drop();
}

void EntryList::update(const data::Gradebook& gradebook, const data::Exam& exam) {
  const auto participants = gradebook.participants(exam);
  std::vector<std::int64_t> ids;
  ids.reserve(participants.size());
  for (const auto& student : participants) ids.push_back(student.id);
  // The rows are made for one grading mode and one set of participants.
  if (ids != rows_.ids() || mode_ != exam.mode) rows_.clear();
  mode_ = exam.mode;
  rows_.update(
      ids,
      [&](std::size_t i) {
        auto row = std::make_unique<EntryRow>(exam, participants[i],
                                              gradebook.entry(exam, participants[i]), pictures_,
                                              writes_);
        row->setNext([this, id = ids[i]] { focusAfter(id); });
        return row;
      },
      [&](std::size_t i, EntryRow& row) {
        row.update(exam, participants[i], gradebook.entry(exam, participants[i]));
      });
}

void EntryList::focusAfter(std::int64_t studentId) {
  const auto& ids = rows_.ids();
  const auto at = std::find(ids.begin(), ids.end(), studentId);
  if (at == ids.end() || at + 1 == ids.end()) return;
  rows_.rows()[static_cast<std::size_t>(at - ids.begin()) + 1]->focusCell();
}

}  // namespace vidaroradi::features
