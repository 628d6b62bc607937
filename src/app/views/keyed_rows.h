#pragma once

// The rows of a list, matched by id each time the list's data comes again: a row whose id
// stays keeps its widget (so its focus, typed text and the list's scroll position survive)
// and is refreshed in place; rows for new ids are made, rows for ids that went are removed,
// and the rows are put in the data's order.

#include <gtkmm/box.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vidaroradi::app {

template <class Row>
class KeyedRows {
 public:
  // `retire` is told of every row just before it leaves the box (e.g. to drop typed text
  // that must not be written when the row's field loses the focus on its way out).
  explicit KeyedRows(Gtk::Box& box, std::function<void(Row&)> retire = {})
      : box_(box), retire_(std::move(retire)) {}
  KeyedRows(const KeyedRows&) = delete;
  KeyedRows& operator=(const KeyedRows&) = delete;
  ~KeyedRows() { clear(); }

  // `make(i)` makes the row of ids[i]; `refresh(i, row)` brings a kept row in line with it.
  template <class Make, class Refresh>
  void update(const std::vector<std::int64_t>& ids, Make make, Refresh refresh) {
    // The common case, the same rows again: refreshed in place, the box left alone.
    if (ids == ids_) {
      for (std::size_t i = 0; i < rows_.size(); ++i) refresh(i, *rows_[i]);
      return;
    }
    std::vector<Row*> before;
    before.reserve(rows_.size());
    for (const auto& row : rows_) before.push_back(row.get());
    std::vector<std::unique_ptr<Row>> next(ids.size());
    std::vector<Row*> made;
    for (std::size_t i = 0; i < ids.size(); ++i) {
      next[i] = take(ids[i]);
      if (next[i]) {
        refresh(i, *next[i]);
      } else {
        next[i] = make(i);
        made.push_back(next[i].get());
      }
    }
    // The box keeps the kept rows in their old order and gets the new ones after them; what
    // is left in rows_ belongs to ids that went.
    std::vector<Row*> order;
    order.reserve(next.size());
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      if (rows_[i]) {
        remove(*rows_[i]);
      } else {
        order.push_back(before[i]);
      }
    }
    for (auto* row : made) {
      box_.pack_start(*row, Gtk::PACK_SHRINK);
      row->show_all();
      order.push_back(row);
    }
    ids_ = ids;
    rows_ = std::move(next);
    bool inOrder = true;
    for (std::size_t i = 0; i < rows_.size() && inOrder; ++i) {
      inOrder = order[i] == rows_[i].get();
    }
    if (inOrder) return;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      box_.reorder_child(*rows_[i], static_cast<int>(i));
    }
  }

  // Removes every row: the next update makes all rows anew.
  void clear() {
    for (auto& row : rows_) {
      if (row) remove(*row);
    }
    rows_.clear();
    ids_.clear();
  }

  Row* find(std::int64_t id) const {
    for (std::size_t i = 0; i < ids_.size(); ++i) {
      if (ids_[i] == id) return rows_[i].get();
    }
    return nullptr;
  }
  std::size_t size() const { return rows_.size(); }
  // The ids and rows in the data's order.
  const std::vector<std::int64_t>& ids() const { return ids_; }
  const std::vector<std::unique_ptr<Row>>& rows() const { return rows_; }

 private:
  std::unique_ptr<Row> take(std::int64_t id) {
    for (std::size_t i = 0; i < ids_.size(); ++i) {
      if (ids_[i] == id && rows_[i]) return std::move(rows_[i]);
    }
    return nullptr;
  }

  void remove(Row& row) {
    if (retire_) retire_(row);
    box_.remove(row);
  }

  Gtk::Box& box_;
  std::function<void(Row&)> retire_;
  std::vector<std::int64_t> ids_;
  std::vector<std::unique_ptr<Row>> rows_;
};

}  // namespace vidaroradi::app
