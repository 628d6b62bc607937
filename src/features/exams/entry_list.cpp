#include "features/exams/entry_list.h"

namespace vidaroradi::features {

EntryList::EntryList(std::filesystem::path pictures, EntryWrites writes)
    : pictures_(std::move(pictures)), writes_(std::move(writes)) {
  set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  box_.set_margin_end(8);
  add(box_);
}

EntryList::~EntryList() {
  for (auto& row : rows_) {
    row->drop();
    box_.remove(*row);
  }
}

void EntryList::drop() {
  for (auto& row : rows_) row->drop();
}

void EntryList::update(const data::Gradebook& gradebook, const data::Exam& exam) {
  const auto participants = gradebook.participants(exam);
  std::vector<std::int64_t> ids;
  ids.reserve(participants.size());
  for (const auto& student : participants) ids.push_back(student.id);
  if (ids != ids_ || mode_ != exam.mode) {
    rebuild(gradebook, exam, participants);
    return;
  }
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    rows_[i]->update(exam, participants[i], gradebook.entry(exam, participants[i]));
  }
}

void EntryList::rebuild(const data::Gradebook& gradebook, const data::Exam& exam,
                        const std::vector<data::Student>& participants) {
  for (auto& row : rows_) {
    row->drop();
    box_.remove(*row);
  }
  rows_.clear();
  ids_.clear();
  mode_ = exam.mode;
  for (const auto& student : participants) {
    rows_.push_back(std::make_unique<EntryRow>(exam, student, gradebook.entry(exam, student),
                                               pictures_, writes_));
    ids_.push_back(student.id);
  }
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    // The last row's Enter commits and stays.
    rows_[i]->setNext([this, i] {
      if (i + 1 < rows_.size()) rows_[i + 1]->focusCell();
    });
    box_.pack_start(*rows_[i], Gtk::PACK_SHRINK);
    rows_[i]->show_all();
  }
}

}  // namespace vidaroradi::features
